// Watching a combat again from the screens: the victory popup's "다시 보기", the "기록" screen from the map,
// the bar with its timeline, step and way out. Watching leaves the player's game exactly as it was.
#include <gtest/gtest.h>

#include "game_session.h"
#include "progression/RecordsView.h"
#include "progression/ReplayControls.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayPlayer.h"

namespace {

using flow::Session;

// The progress of a store: every key but the combats' own records.
platform::MemorySettingsStore::Values Progress(platform::SettingsStore& store) {
    auto values = static_cast<platform::MemorySettingsStore&>(store).values();
    std::erase_if(values, [](const auto& entry) { return entry.first.rfind("records.", 0) == 0; });
    return values;
}

std::string Text(Session& game, const std::string& name) {
    platform::Node* node = game.fe().FindActive(name);
    auto* text = node ? node->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "";
}

TEST(ReplayScreens, TheVictoryWatchedAgainChangesNothingOfTheGameThatGoesOn) {
    // Two games of the same start, one after the other: the second watches its victory again before taking
    // its reward.
    platform::MemorySettingsStore::Values plainProgress;
    replay::FighterStart plainFighter;
    {
        Session plain(flow::StrongSave({0, 1}));
        plain.PlayToMap();
        ASSERT_TRUE(plain.FightLevel(0));
        ASSERT_TRUE(plain.Touch("RewardButton0"));
        ASSERT_TRUE(plain.Touch("StatusCloseButton"));
        ASSERT_TRUE(plain.FightLevel(1));
        plainProgress = Progress(plain.save());
        plainFighter = replay::TakeFighter(plain.fighter());
    }
    Session watched(flow::StrongSave({0, 1}));
    watched.PlayToMap();
    ASSERT_TRUE(watched.FightLevel(0));
    // The player's store (while a replay is watched, the game writes to one of its own).
    platform::SettingsStore& save = watched.save();
    const auto progress = Progress(save);
    const auto fighter = replay::TakeFighter(watched.fighter());
    ASSERT_TRUE(replay::ReplayKeeper::i->last());
    const std::uint32_t steps = replay::ReplayKeeper::i->last()->steps;

    ASSERT_TRUE(watched.Touch("WatchButton"));
    EXPECT_FALSE(watched.Shown("VictoryPopup"));
    EXPECT_TRUE(watched.Shown("ReplayBar"));
    EXPECT_FALSE(watched.Shown("ControlModeButton"));
    EXPECT_EQ(watched.combat().GetState(), CombatManager::State::Playing);
    EXPECT_NE(Text(watched, "ReplayStateText").find("다시 보기"), std::string::npos);
    // It plays at the battle speed and to its end, where it stays with its result.
    ASSERT_TRUE(watched.RunUntil([&] { return ReplayControls::i->watch().player().finished(); }));
    EXPECT_FALSE(watched.Shown("VictoryPopup")) << "a watched victory offers no rewards";
    EXPECT_EQ(ReplayControls::i->watch().step(), steps);
    EXPECT_FALSE(ReplayControls::i->watch().player().mismatch());
    EXPECT_EQ(Text(watched, "ReplayStateText"), "다시 보기 끝 · 승리");
    EXPECT_EQ(Progress(save), progress);

    ASSERT_TRUE(watched.Touch("ReplayLeaveButton"));
    EXPECT_EQ(&watched.save(), &save);
    EXPECT_FALSE(watched.Shown("ReplayBar"));
    EXPECT_TRUE(watched.Shown("VictoryPopup"));
    EXPECT_TRUE(watched.Shown("ControlModeButton"));
    EXPECT_EQ(replay::TakeFighter(watched.fighter()), fighter);

    // The same reward and the same next level follow, to the same saved progress as the other game's.
    ASSERT_TRUE(watched.Touch("RewardButton0"));
    ASSERT_TRUE(watched.Touch("StatusCloseButton"));
    ASSERT_TRUE(watched.FightLevel(1));
    EXPECT_EQ(Progress(watched.save()), plainProgress);
    EXPECT_EQ(replay::TakeFighter(watched.fighter()), plainFighter);
}

TEST(ReplayScreens, TheRecordsListTheCombatsAndOpenOneOnItsTimeline) {
    Session game(flow::StrongSave({0, 1}));
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    ASSERT_TRUE(game.Touch("RewardButton0"));
    ASSERT_TRUE(game.Touch("StatusCloseButton"));
    ASSERT_TRUE(game.Touch("RecordsButton"));
    ASSERT_TRUE(game.Shown("RecordsView"));
    EXPECT_EQ(Text(game, "PageText"), "1 / 1");
    platform::Node* row = game.fe().FindActive("RecordRow");
    ASSERT_NE(row, nullptr);
    std::string line = row->FindChild("Text")->GetComponent<platform::Text>()->text;
    EXPECT_EQ(line.rfind("레벨 0 · 승리 · ", 0), 0u) << line;
    EXPECT_NE(line.find("가한 피해 "), std::string::npos) << line;
    EXPECT_NE(line.find("최고 기록"), std::string::npos) << line;
    EXPECT_EQ(game.fe().FindActive("RecordRow", 1), nullptr);
    EXPECT_NE(Text(game, "TotalsText").find("전투 1 · 승리 1 · 패배 0"), std::string::npos);

    // The chart in place of the list, and back.
    ASSERT_TRUE(game.Touch("RecordsChartButton"));
    EXPECT_TRUE(game.Shown("RecordsChart"));
    EXPECT_FALSE(game.Shown("RecordRow"));
    EXPECT_EQ(Text(game, "DamageText").rfind("공격 ", 0), 0u) << Text(game, "DamageText");
    EXPECT_NE(game.fe().FindActive("TimeColumn"), nullptr) << "level 0's best time";
    EXPECT_EQ(game.fe().FindActive("TimeColumn", 1), nullptr) << "no other level was won";
    ASSERT_TRUE(game.Touch("RecordsChartButton"));
    EXPECT_TRUE(game.Shown("RecordRow"));

    ASSERT_TRUE(game.Touch("RecordWatchButton"));
    ASSERT_TRUE(game.Shown("ReplayBar")) << Text(game, "RecordsMessage");
    EXPECT_FALSE(game.Shown("Map"));
    EXPECT_FALSE(game.Shown("RecordsView"));
    const replay::ReplayWatch& watch = ReplayControls::i->watch();
    const std::uint32_t steps = watch.replay().steps;

    // The timeline's middle: half the combat, played at once; then a step of half a second; then back to the
    // start.
    // The bar takes touches once it has been seen.
    game.fe().RunFor(static_cast<float>(platform::kTouchGuardSeconds) + 0.1f);
    platform::Node* timeline = game.fe().FindActive("ReplayTimeline");
    ASSERT_NE(timeline, nullptr);
    platform::Vec3 middle = timeline->world_position();
    ASSERT_NE(game.fe().TouchPoint({middle.x, middle.y}), nullptr);
    EXPECT_NEAR(static_cast<double>(watch.step()), steps / 2.0, 2.0);
    std::uint32_t at = watch.step();
    ASSERT_TRUE(game.fe().TouchNamed("ReplayStepButton"));
    EXPECT_EQ(watch.step(), at + 30);
    // Just left of the track's start, in the touch area's margin.
    ASSERT_NE(game.fe().TouchPoint({middle.x - ReplayControls::i->timelineWidth / 2 - 5, middle.y}), nullptr);
    EXPECT_EQ(watch.step(), 0u);
    ASSERT_TRUE(game.RunUntil([&] { return watch.player().finished(); }));
    EXPECT_FALSE(watch.player().mismatch());

    ASSERT_TRUE(game.Touch("ReplayLeaveButton"));
    EXPECT_TRUE(game.Shown("RecordsView"));
    EXPECT_TRUE(game.Shown("Map"));
    ASSERT_TRUE(game.Touch("RecordsCloseButton"));
    EXPECT_FALSE(game.Shown("RecordsView"));
    // Watching kept nothing new.
    EXPECT_EQ(replay::ReplayShelf(game.save()).List().size(), 1u);
}

}  // namespace

namespace {

TEST(ReplayScreens, AGameThatEndsWhileAReplayIsWatchedKeepsItsOwnSave) {
    flow::TempDir dir;
    {
        auto store = flow::OpenSqlite(dir.path / "progress.db");
        auto strong = flow::StrongSave();
        for (const auto& [key, value] : strong->values()) {
            if (auto* n = std::get_if<std::int32_t>(&value))
                store->SetInt(key, *n);
            else
                store->SetString(key, std::get<std::string>(value));
        }
    }
    {
        Session game(flow::OpenSqlite(dir.path / "progress.db"));
        game.PlayToMap();
        ASSERT_TRUE(game.FightLevel(0));
        ASSERT_TRUE(game.Touch("WatchButton"));
        ASSERT_TRUE(game.Shown("ReplayBar"));
        game.fe().RunFor(1.0f);
    }  // the game goes while watching
    Session again(flow::OpenSqlite(dir.path / "progress.db"));
    EXPECT_EQ(again.LevelState(0), SavedProgress::kPlayable);
    EXPECT_EQ(replay::ReplayShelf(again.save()).List().size(), 1u);
}

// A row keeps to one line with the largest figures a save may hold: damage and healing as the gauges write
// numbers past four digits.
TEST(ReplayScreens, ARecordsRowWritesLargeFiguresInThreeFiguresAndAUnit) {
    replay::KeptCombat k;
    k.level = 19;
    k.outcome = replay::Outcome::Victory;
    k.milliseconds = 15000;
    k.dealt = 1000010;
    k.taken = 18;
    k.best = true;
    EXPECT_EQ(RecordsView::RowText(k), "레벨 19 · 승리 · 15초 · 가한 피해 1M · 받은 피해 18 · 최고 기록");
    k.dealt = 9999;
    k.taken = 12345;
    k.best = false;
    EXPECT_EQ(RecordsView::RowText(k), "레벨 19 · 승리 · 15초 · 가한 피해 9999 · 받은 피해 12.3k");
    EXPECT_EQ(RecordsView::Figure(std::int64_t{5} << 40), "2.14B") << "past what a number of the game holds";
}

}  // namespace
