// The notice that progress is not being saved: shown once when a write fails or when the save can only be
// read, over whatever screen is up, and gone after a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game_session.h"
#include "presentation/SaveNotice.h"

namespace {

using flow::Session;

// A save whose disk fills up when told to: every write from then on fails.
class FillingSave : public platform::MemorySettingsStore {
  public:
    bool full = false;
    std::vector<std::string> failed;  // the keys whose writes failed, in order
    void SetInt(std::string_view key, std::int32_t value) override {
        if (full) return Fail(key);
        MemorySettingsStore::SetInt(key, value);
    }
    void SetString(std::string_view key, std::string_view value) override {
        if (full) return Fail(key);
        MemorySettingsStore::SetString(key, value);
    }
    void Fail(std::string_view key) {
        failed.emplace_back(key);
        WriteFailed("could not save " + std::string(key) + ": database or disk is full");
    }
};

std::unique_ptr<FillingSave> StrongFillingSave() {
    auto save = std::make_unique<FillingSave>();
    auto strong = flow::StrongSave({0, 1});
    for (const auto& [key, value] : strong->values()) {
        if (auto* n = std::get_if<std::int32_t>(&value))
            save->SetInt(key, *n);
        else
            save->SetString(key, std::get<std::string>(value));
    }
    return save;
}

std::string NoticeText(Session& game) {
    platform::Node* box = game.fe().FindActive("SaveNoticeBox");
    if (!box) return "";
    auto* text = box->GetComponentInChildren<platform::Text>();
    return text ? text->text : "";
}

TEST(SaveNoticeTest, AFailedWriteShowsTheNoticeOnceAndTheGamePlaysOn) {
    auto owned = StrongFillingSave();
    FillingSave* save = owned.get();
    Session game(std::move(owned));
    game.PlayToMap();
    EXPECT_FALSE(game.Shown("SaveNoticeBox")) << "nothing to tell while the save is written";

    save->full = true;
    ASSERT_TRUE(game.FightLevel(0));
    game.fe().Step();
    EXPECT_EQ(NoticeText(game), SaveNotice::kText) << "the level-up could not be saved";
    // The level-up's keys failed first; the combat's records, kept after it, failed too.
    ASSERT_FALSE(save->failed.empty());
    EXPECT_EQ(save->failed.front(), "fighterLevel");
    EXPECT_NE(std::find(save->failed.begin(), save->failed.end(), "fighterHp"), save->failed.end());
    EXPECT_EQ(save->last_write_error(),
              "could not save " + save->failed.back() + ": database or disk is full");

    // It goes after a few seconds, and later failures do not bring it back.
    game.RunUntil([&] { return !game.Shown("SaveNoticeBox"); }, SaveNotice::kSeconds + 1);
    EXPECT_FALSE(game.Shown("SaveNoticeBox"));
    ASSERT_TRUE(game.Touch("RewardButton0"));
    EXPECT_GE(save->failed_writes(), 2u);
    game.fe().Step();
    EXPECT_FALSE(game.Shown("SaveNoticeBox"));
    EXPECT_TRUE(game.Shown("StatusView")) << "the game goes on";
}

TEST(SaveNoticeTest, ASaveThatCanOnlyBeReadIsToldAtStartAndItsProgressShows) {
    auto save = std::make_unique<platform::MemorySettingsStore>(*flow::StrongSave({0, 1}));
    save->set_writable(false);
    Session game(std::move(save));
    game.fe().Step();
    EXPECT_EQ(NoticeText(game), SaveNotice::kText);
    // Across the middle of the bottom edge of the 960 x 540 screen (under every title), whatever screen is
    // up.
    platform::Node* box = game.fe().FindActive("SaveNoticeBox");
    ASSERT_TRUE(box);
    EXPECT_FLOAT_EQ(box->world_position().x, 480.0f);
    const platform::Rect band = box->GetComponent<platform::Image>()->ScreenRect();
    EXPECT_FLOAT_EQ(band.y, 0.0f);
    game.PlayToMap();
    // Below the map's bottom row of buttons.
    for (const char* name : {"CafeButton", "ChattingButton", "RecordsButton"}) {
        platform::Node* button = game.fe().FindActive(name);
        ASSERT_TRUE(button) << name;
        EXPECT_LE(band.y + band.h, button->GetComponent<platform::Button>()->ScreenRect().y) << name;
    }
    EXPECT_EQ(game.fighter().Level(), 30) << "the saved Fighter is there";
    EXPECT_EQ(game.LevelState(1), SavedProgress::kPlayable);
}

TEST(SaveNoticeTest, ASaveOpenInAnotherGameIsToldAtOnceWithTheReasonCentredAndUnderNoTitle) {
    auto save = std::make_unique<platform::MemorySettingsStore>(*flow::StrongSave({0, 1}));
    save->set_held_elsewhere();
    Session game(std::move(save));
    EXPECT_EQ(NoticeText(game), SaveNotice::kHeldElsewhereText) << "told from the first frame";
    platform::Node* box = game.fe().FindActive("SaveNoticeBox");
    ASSERT_TRUE(box);
    const platform::Rect notice = box->GetComponent<platform::Image>()->ScreenRect();
    EXPECT_FLOAT_EQ(notice.Centre().x, platform::Camera::kScreenWidth / 2) << "centred on the screen";
    auto covers = [&](const char* title) {
        platform::Node* node = game.fe().FindActive(title);
        if (!node) return false;
        const platform::Rect r = node->GetComponent<platform::Text>()->ScreenRect();
        return notice.x < r.x + r.w && r.x < notice.x + notice.w && notice.y < r.y + r.h &&
               r.y < notice.y + notice.h;
    };
    // Over the title screen, the map and the status view.
    EXPECT_FALSE(covers("TitleText"));
    game.PlayToMap();
    ASSERT_TRUE(game.Shown("SaveNoticeBox"));
    EXPECT_FALSE(covers("MapTitle"));
    UI::i->statusView->node().SetActive(true);
    game.fe().Step();
    EXPECT_FALSE(covers("StatusTitle"));
}

}  // namespace
