// The menu's key screen on a device with keys to choose: it lists the device's actions, waits for a key for
// the one touched, says what came of it, and goes back to the menu by its button or the menu key, giving up
// a wait.
#include <gtest/gtest.h>

#include "game_session.h"
#include "scene/KeysScreen.h"

namespace {

struct KeyedDevice : platform::Device {
    bool has_key_choices() const override { return true; }
    std::vector<KeyChoice> KeyChoices() const override { return {{"일시정지", keys}, {"전투 속도", "S"}}; }
    void WaitForKey(int index) override { waiting = index; }
    int waiting_for_key() const override { return waiting; }
    void ResetKeys() override { keys = "P, Pause"; }
    std::string key_message() const override { return message; }
    std::string keys = "P, Pause";
    std::string message;
    int waiting = -1;
};

std::string LabelOf(frontends::HeadlessFrontend& fe, const std::string& name) {
    platform::Node* node = fe.FindActive(name);
    return node ? node->FindChild("Label")->GetComponent<platform::Text>()->text : "(not shown)";
}

TEST(KeysScreenTest, ListsTheActionsWaitsForAKeyAndGoesBackToTheMenu) {
    frontends::HeadlessFrontend::Options options;
    options.resources = std::make_unique<flow::AssetsWithEverySound>();
    auto owned = std::make_unique<KeyedDevice>();
    KeyedDevice& device = *owned;
    options.device = std::move(owned);
    frontends::HeadlessFrontend fe(std::move(options));
    scene::BuildGameScene(fe.engine());
    fe.Step();
    auto touch = [&](const std::string& name) {
        const bool took = fe.TouchNamed(name, 0);
        fe.Step();
        return took;
    };
    ASSERT_TRUE(touch("MenuButton"));
    ASSERT_TRUE(touch("MenuKeysButton"));
    EXPECT_EQ(LabelOf(fe, "KeyRow0"), "일시정지: P, Pause");
    EXPECT_EQ(LabelOf(fe, "KeyRow1"), "전투 속도: S");
    EXPECT_EQ(fe.FindActive("KeyRow2"), nullptr) << "only as many rows as actions";

    ASSERT_TRUE(touch("KeyRow0"));
    EXPECT_EQ(device.waiting, 0);
    EXPECT_EQ(LabelOf(fe, "KeyRow0"), std::string("일시정지: ") + KeysScreen::kWaitingKeys);
    EXPECT_EQ(fe.FindActive("KeysMessage")->GetComponent<platform::Text>()->text, KeysScreen::kWaiting);
    // The device takes the key and says so; the labels follow.
    device.waiting = -1;
    device.keys = "Q";
    device.message = "일시정지: Q 키로 바꿨습니다";
    fe.Step();
    EXPECT_EQ(LabelOf(fe, "KeyRow0"), "일시정지: Q");
    EXPECT_EQ(fe.FindActive("KeysMessage")->GetComponent<platform::Text>()->text, device.message);

    // The menu key goes back to the menu and gives up a wait; the menu stays open.
    ASSERT_TRUE(touch("KeyRow1"));
    fe.PressMenu();
    fe.Step();
    EXPECT_EQ(device.waiting, -1);
    EXPECT_EQ(fe.FindActive("KeysScreen"), nullptr);
    EXPECT_NE(fe.FindActive("MenuPanel"), nullptr);
    ASSERT_TRUE(touch("MenuKeysButton"));
    ASSERT_TRUE(touch("KeysResetButton"));
    EXPECT_EQ(LabelOf(fe, "KeyRow0"), "일시정지: P, Pause");
    ASSERT_TRUE(touch("KeysBackButton"));
    EXPECT_EQ(fe.FindActive("KeysScreen"), nullptr);
}

}  // namespace
