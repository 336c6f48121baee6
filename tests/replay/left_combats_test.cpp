// Every combat is kept, the ones without a result too: the tutorial's staged combat (followed to its end or
// skipped), a level's combat left for the tutorial again, and one the game was killed under, which the next
// start finds. Each plays again up to where it stopped, in a running game and in the designer's tool, and
// counts in the records as left, never as a defeat or a level's victory.
#include <gtest/gtest.h>

#include <fstream>

#include "flow/game_session.h"
#include "platform/sound.h"
#include "replay/Replay.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayShelf.h"
#include "replay/ReplayWatch.h"
#include "scene/GameMenu.h"
#include "support/tool_runner.h"
#include "tutorial/TutorialManager.h"

namespace {

using flow::Session;

replay::Replay ReplayOf(const replay::KeptCombat& kept) {
    auto bytes = replay::FromLinkText(kept.link);
    EXPECT_TRUE(bytes);
    replay::Decoded d = replay::Decode(bytes ? *bytes : "");
    EXPECT_TRUE(d.replay) << d.problem;
    return d.replay ? *d.replay : replay::Replay{};
}

// Plays a kept replay again in the running game and in the tool: both reach where it stopped, exactly.
void ExpectPlaysAgain(Session& game, const replay::KeptCombat& kept) {
    const replay::Replay r = ReplayOf(kept);
    const auto before = static_cast<platform::MemorySettingsStore&>(game.save()).values();
    replay::WatchCheck check = replay::CheckInGame(r);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.steps, r.steps);
    EXPECT_EQ(static_cast<platform::MemorySettingsStore&>(game.save()).values(), before)
        << "watching changed the store";

    flow::TempDir dir;
    std::ofstream(dir.path / "r.gfr", std::ios::binary) << replay::Encode(r);
    auto replayed = testing_tools::RunTool({"replay", (dir.path / "r.gfr").string()});
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    const char* result = r.outcome == replay::Outcome::Done ? "\"result\": \"done\"" : "\"result\": \"left\"";
    EXPECT_NE(replayed.out.find(result), std::string::npos) << replayed.out.substr(replayed.out.size() - 200);
}

std::int64_t AllCombats(platform::SettingsStore& store) {
    std::int64_t combats = 0;
    for (int level = 0; level < replay::kLevels; ++level)
        combats += replay::ReplayShelf(store).Totals(level).combats;
    return combats;
}

void StartTutorial(Session& game) {
    ASSERT_TRUE(game.Touch("PlayButton"));
    ASSERT_TRUE(game.Touch("OpeningOkButton"));
    ASSERT_TRUE(game.Shown("TutorialPanel"));
}

TEST(LeftCombats, TheTutorialsCombatIsKeptFollowedOrSkippedAndCountsInNoTotals) {
    struct Case {
        const char* what;
        bool skip;
        replay::Outcome outcome;
    };
    for (const Case& c :
         {Case{"followed", false, replay::Outcome::Done}, Case{"skipped", true, replay::Outcome::Left}}) {
        SCOPED_TRACE(c.what);
        Session game;
        StartTutorial(game);
        if (c.skip) {
            // Skipped in its stamina step, with the Fighter's gauge filling.
            for (int step = 0; step < 2; ++step) {
                ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f));
                ASSERT_TRUE(game.Touch("TutorialOkButton"));
            }
            game.fe().RunFor(1.3f);
            ASSERT_TRUE(game.Touch("TutorialSkipButton"));
            ASSERT_TRUE(game.Touch("ConfirmYesButton"));
        } else {
            for (int step = 0; step < 5; ++step) {
                ASSERT_TRUE(game.RunUntil([&] { return game.Shown("TutorialOkButton"); }, 30.0f)) << step;
                ASSERT_TRUE(game.Touch("TutorialOkButton"));
            }
        }
        ASSERT_TRUE(game.Shown("Map"));
        auto list = replay::ReplayShelf(game.save()).List();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].level, replay::KeptCombat::kTutorial);
        EXPECT_EQ(list[0].outcome, c.outcome);
        EXPECT_GT(list[0].milliseconds, 1000);
        if (!c.skip) {
            EXPECT_GT(list[0].dealt, 0) << "the damage step's attacks";
        }
        EXPECT_EQ(AllCombats(game.save()), 0) << "the tutorial is no level's combat";
        const replay::Replay r = ReplayOf(list[0]);
        EXPECT_TRUE(r.tutorial);
        EXPECT_EQ(r.inputs.back().kind, replay::Input::Kind::Tutorial);
        ExpectPlaysAgain(game, list[0]);
        // Watching it gave the game back as the tutorial left it.
        EXPECT_EQ(game.fighter().GetStaminaSpeed(), TutorialManager::kNormalStaminaSpeed);
        EXPECT_EQ(game.fighter().AttackSpeed(), TutorialManager::kNormalAttackSpeed);
        EXPECT_FALSE(game.combat().turnsDrawNoTarget || game.combat().deathsDecideNothing);
    }
}

// A tutorial skipped before its monster fell leaves that monster on the field, and it fights in the next
// combat: that combat is kept with it, and plays again so.
TEST(LeftCombats, TheCombatAfterASkippedTutorialIsKeptWithTheTutorialsMonster) {
    Session game;
    StartTutorial(game);
    ASSERT_TRUE(game.Touch("TutorialSkipButton"));
    ASSERT_TRUE(game.Touch("ConfirmYesButton"));
    ASSERT_TRUE(game.Shown("Map"));
    game.FightLevel(0);
    auto list = replay::ReplayShelf(game.save()).List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].level, 0);
    const replay::Replay r = ReplayOf(list[0]);
    ASSERT_EQ(r.carried.size(), 1u);
    EXPECT_EQ(r.carried[0].row, TutorialManager::kMonsterIndex);
    EXPECT_EQ(r.carried[0].hpMaxBase, TutorialManager::kMonsterHp);
    replay::WatchCheck check = replay::CheckInGame(r);
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.steps, r.steps);
    flow::TempDir dir;
    std::ofstream(dir.path / "r.gfr", std::ios::binary) << replay::Encode(r);
    auto replayed = testing_tools::RunTool({"replay", (dir.path / "r.gfr").string(), "--quiet"});
    EXPECT_EQ(replayed.code, 0) << replayed.err;
}

TEST(LeftCombats, ALevelLeftForTheTutorialIsKeptAsLeftWithWhatWasPlayed) {
    Session game(flow::StrongSave({0}));
    game.PlayToMap();
    ASSERT_TRUE(game.Touch("LevelButton(Clone)", 0));
    game.fe().RunFor(3.0f);
    ASSERT_TRUE(game.Touch("MenuButton"));
    ASSERT_TRUE(game.Touch("MenuTutorialButton"));
    ASSERT_TRUE(game.Touch("ConfirmYesButton"));
    ASSERT_TRUE(game.Shown("TutorialPanel"));

    auto list = replay::ReplayShelf(game.save()).List();
    ASSERT_EQ(list.size(), 1u) << "the tutorial begun again is not over yet";
    EXPECT_EQ(list[0].level, 0);
    EXPECT_EQ(list[0].outcome, replay::Outcome::Left);
    EXPECT_NEAR(static_cast<double>(list[0].milliseconds), 3000.0, 100.0);
    const replay::LevelTotals totals = replay::ReplayShelf(game.save()).Totals(0);
    EXPECT_EQ(totals.combats, 1);
    EXPECT_EQ(totals.left, 1);
    EXPECT_EQ(totals.defeats, 0);
    EXPECT_EQ(totals.victories, 0);
    EXPECT_EQ(totals.bestMilliseconds, 0);
    EXPECT_FALSE(replay::ReplayKeeper::i->last()) << "a left combat is no result to watch from a popup";
    // Watched from the map, once the tutorial is skipped (and kept as left too).
    ASSERT_TRUE(game.Touch("TutorialSkipButton"));
    ASSERT_TRUE(game.Touch("ConfirmYesButton"));
    ASSERT_EQ(replay::ReplayShelf(game.save()).List().size(), 2u);
    ExpectPlaysAgain(game, list[0]);
}

TEST(LeftCombats, ACombatTheGameWasKilledUnderIsFoundAtTheNextStartAsFarAsItWasKept) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    std::uint32_t keptStep = 0;
    {
        auto seeded = flow::StrongSave({0, 1});
        auto store = flow::OpenSqlite(file);
        for (const auto& [key, value] : seeded->values()) {
            if (auto* n = std::get_if<std::int32_t>(&value))
                store->SetInt(key, *n);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        Session game(std::move(store));
        game.PlayToMap();
        ASSERT_TRUE(game.Touch("LevelButton(Clone)", 1));
        game.fe().RunFor(2.0f);
        // The window lost its focus: the game pauses, and what was played is kept.
        game.fe().engine().pace().Pause(platform::Pace::Reason::Focus);
        game.fe().Step();
        keptStep = game.combat().PlayedSteps();
        game.fe().engine().pace().Release(platform::Pace::Reason::Focus);
        game.fe().RunFor(1.0f);
        // Killed here: nothing more reaches the save (the session goes without leaving the combat).
        ASSERT_EQ(replay::ReplayShelf(game.save()).List().size(), 0u);
    }
    auto store = flow::OpenSqlite(file);
    ASSERT_FALSE(store->GetString("records.open", "").empty());
    auto memory = std::make_unique<platform::MemorySettingsStore>();
    // The next start (in memory, from the killed game's save).
    for (const std::string& key : {std::string("records.open"), std::string("openingShowed")})
        memory->SetString(key, store->GetString(key, ""));
    Session next(std::move(memory));
    auto list = replay::ReplayShelf(next.save()).List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].level, 1);
    EXPECT_EQ(list[0].outcome, replay::Outcome::Left);
    EXPECT_EQ(ReplayOf(list[0]).steps, keptStep);
    EXPECT_EQ(replay::ReplayShelf(next.save()).Totals(1).left, 1);
    EXPECT_EQ(next.save().GetString("records.open", ""), "") << "found once";
    next.PlayToMap();
    ExpectPlaysAgain(next, list[0]);
}

TEST(LeftCombats, ADamagedCombatUnderWayIsDroppedAndTheRecordsStay) {
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString("openingShowed", "True");
    store->SetString("records.open", "0 1 3 100 0 0 0 not*a*link");
    Session game(std::move(store));
    EXPECT_EQ(replay::ReplayShelf(game.save()).List().size(), 0u);
    EXPECT_EQ(game.save().GetString("records.open", "x"), "");
}

}  // namespace

namespace {

// The volumes set in the menu while a replay is watched are the player's: they stay once it is left, and
// nothing of the progress comes with them.
TEST(WatchingKeeps, TheVolumesSetInTheMenu) {
    Session game(flow::StrongSave({0}));
    game.PlayToMap();
    ASSERT_TRUE(game.FightLevel(0));
    platform::SettingsStore& save = game.save();
    const int before = game.fe().engine().sound().levels().music;
    ASSERT_TRUE(game.Touch("WatchButton"));
    ASSERT_NE(&game.save(), &save) << "watching writes to a store of its own";
    ASSERT_TRUE(game.Touch("MenuButton"));
    GameMenu::i->StepMusic(-1);
    GameMenu::i->StepMusic(-1);
    ASSERT_TRUE(game.Touch("MenuResumeButton"));
    ASSERT_TRUE(game.Touch("ReplayLeaveButton"));
    ASSERT_EQ(&game.save(), &save);
    EXPECT_EQ(save.GetInt(platform::AudioLevels::kMusicVolume, 100), before - 20);
    EXPECT_EQ(game.fe().engine().sound().levels().music, before - 20);
}

}  // namespace
