// The screen as a screen reader is given it: the screen's name and description, its buttons with their names
// and places, pressed through the reader as a touch would, and the lines said when the screen changes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game_session.h"
#include "platform/widgets.h"
#include "scene/ReaderFeed.h"

namespace {

using flow::Session;
using flow::StrongSave;
using scene::ReaderFeed;
using scene::ScreenOutline;

struct Reader {
    explicit Reader(Session& game) : game(game) { feed.Listen(CombatManager::i->events()); }
    // Runs frames of the game, reading the screen and taking the lines as the browser's page does.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.fe().Step();
            auto& engine = game.fe().engine();
            auto news = feed.Update(engine.scene(), engine.camera(), engine.clock().real_time());
            if (!news.line.empty()) said.emplace_back(news.line);
        }
    }
    const ScreenOutline& outline() { return feed.outline(); }
    const ScreenOutline::Button* Named(const std::string& label) {
        for (const auto& b : outline().buttons())
            if (b.label == label) return &b;
        return nullptr;
    }
    bool Press(const std::string& label) {
        const auto* b = Named(label);
        auto& engine = game.fe().engine();
        bool took = b && feed.Press(engine.scene(), engine.camera(), b->id);
        Frames(30);
        return took;
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const auto& b : outline().buttons()) out.push_back(b.label);
        return out;
    }
    Session& game;
    ReaderFeed feed;
    std::vector<std::string> said;
};

TEST(ScreenReaderTest, TheTitlesButtonsAreNamedPlacedAndPressedAsATouch) {
    Session game;
    Reader reader(game);
    reader.Frames(30);
    EXPECT_EQ(reader.outline().screen_name(), "그리드 파이터");
    // The screen's own buttons first, the menu's corner button after them.
    ASSERT_EQ(reader.Labels(), (std::vector<std::string>{"시작", "오늘의 도전", "메뉴"}));
    const auto& play = reader.outline().buttons().front();
    platform::Rect r;
    ASSERT_TRUE(platform::TouchableRect(*play.node.get(), game.fe().engine().camera(), r));
    EXPECT_NEAR(play.rect.x, r.x, 0.5f);
    EXPECT_NEAR(play.rect.w, r.w, 0.5f);
    EXPECT_TRUE(play.enabled);
    EXPECT_NE(reader.outline().json().find("\"label\":\"시작\""), std::string::npos);
    ASSERT_FALSE(reader.said.empty());
    EXPECT_EQ(reader.said.front(), "그리드 파이터");

    // Pressed through the reader: the opening of a first game shows, is said, and mirrors its own button.
    EXPECT_TRUE(reader.Press("시작"));
    EXPECT_TRUE(game.Shown("Opening"));
    reader.Frames(70);
    EXPECT_EQ(reader.outline().screen_name(), "이야기");
    EXPECT_NE(reader.outline().description().find("오랫동안 평화롭던 들판"), std::string::npos);
    EXPECT_EQ(reader.Named("시작"), nullptr);
    EXPECT_NE(reader.Named("확인"), nullptr);
    EXPECT_EQ(reader.said.back(), "이야기");
}

TEST(ScreenReaderTest, AButtonThatWentIsNotPressedAndNothingElseIs) {
    Session game;
    Reader reader(game);
    reader.Frames(30);
    const platform::ObjectId play = reader.Named("시작")->id;
    // A node that is no button of the screen (the title's text) and an id of nothing are refused.
    auto& engine = game.fe().engine();
    EXPECT_FALSE(reader.feed.Press(engine.scene(), engine.camera(), game.fe().FindActive("TitleText")->id()));
    EXPECT_FALSE(reader.feed.Press(engine.scene(), engine.camera(), platform::ObjectId{999999, 3}));
    EXPECT_TRUE(reader.feed.Press(engine.scene(), engine.camera(), play));
    reader.Frames(60);
    EXPECT_FALSE(reader.feed.Press(engine.scene(), engine.camera(), play));
    EXPECT_FALSE(reader.feed.Step(play, 1));
}

// Along a game's screens every button has a name of the player's words (no scene name shows through), the
// menu's sliders are named by their labels and step, and the combatants to pick are named with their hit
// points.
TEST(ScreenReaderTest, EveryButtonOnTheWayHasAName) {
    Session game(StrongSave({0}));
    Reader reader(game);
    std::vector<std::string> screens;
    auto check = [&](const char* where) {
        reader.Frames(40);
        screens.push_back(reader.outline().screen_name());
        EXPECT_FALSE(reader.outline().screen_name().empty()) << where;
        for (const auto& b : reader.outline().buttons()) {
            ASSERT_TRUE(b.node) << where;
            EXPECT_NE(b.label, b.node->name())
                << where << ": " << b.node->name() << " has no name of its own";
            EXPECT_GT(b.rect.w, 0) << where;
        }
    };
    check("the title");
    ASSERT_TRUE(reader.Press("시작"));
    check("the map");
    EXPECT_NE(reader.Named("레벨 0"), nullptr);
    ASSERT_TRUE(reader.Press("메뉴"));
    check("the menu");
    // Down the left column (the language, the volumes, the speed, calm motion), then the right one from
    // "계속하기".
    {
        const auto labels = reader.Labels();
        ASSERT_GE(labels.size(), 7u);
        EXPECT_EQ(labels[0], "언어: 한국어");
        EXPECT_TRUE(labels[1].starts_with("음악")) << labels[1];
        EXPECT_TRUE(labels[2].starts_with("효과음")) << labels[2];
        EXPECT_EQ(labels[5], "계속하기");
    }
    const auto* music = [&]() -> const ScreenOutline::Button* {
        for (const auto& b : reader.outline().buttons())
            if (b.slider && b.label.starts_with("음악")) return &b;
        return nullptr;
    }();
    ASSERT_NE(music, nullptr);
    const std::string before = music->label;
    EXPECT_TRUE(reader.feed.Step(music->id, -1));
    reader.Frames(10);
    const auto* moved = reader.Named(before);
    EXPECT_EQ(moved, nullptr) << "the slider's name did not follow its value";
    ASSERT_TRUE(reader.Press("계속하기"));
    ASSERT_TRUE(reader.Press("레벨 0"));
    check("a combat");
    EXPECT_EQ(reader.outline().screen_name(), "전투");
    EXPECT_TRUE(std::regex_search(reader.outline().description(),
                                  std::regex("파이터 체력 [0-9]+/[0-9]+, 남은 몬스터 [0-9]+")))
        << reader.outline().description();
    ASSERT_TRUE(reader.Press("자동 전투중"));
    ASSERT_TRUE(game.RunUntil([&] { return game.combat().AttackTargetSeeker() == &game.fighter(); }, 20));
    reader.Frames(10);
    ASSERT_FALSE(reader.outline().buttons().empty());
    const auto& first = reader.outline().buttons().front();
    EXPECT_TRUE(first.node->GetComponent<Creature>()) << first.label;
    EXPECT_TRUE(std::regex_match(first.label, std::regex(".+, 체력 [0-9]+/[0-9]+"))) << first.label;
    ASSERT_TRUE(reader.Press(first.label));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown("VictoryPopup") || game.Shown("DefeatPopup"); }));
    check("the end of the combat");
    EXPECT_NE(std::find(reader.said.begin(), reader.said.end(), "승리!"), reader.said.end());
    EXPECT_NE(std::find(screens.begin(), screens.end(), "메뉴"), screens.end());
}

}  // namespace
