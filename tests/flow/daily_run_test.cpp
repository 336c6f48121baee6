// The daily run: the day's seed, its own saved state beside the player's progress, its resumption and a new
// day's fresh start, and its result line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "flow/game_session.h"
#include "frame/Daily.h"
#include "progression/DailyRun.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayShelf.h"

namespace {

using flow::Session;

// Noon in UTC of a few days, and their seeds: the browser's build is held to the same figures
// (web/tests/daily.test.js).
constexpr std::int64_t kNewYearsEve = 1798718400;  // 2026-12-31 12:00 UTC
constexpr std::int64_t kDay = 86400;

TEST(DailySeedTest, TheDayAndItsSeedFollowTheDateInUtc) {
    struct Case {
        std::int64_t seconds;
        const char* date;
        std::int32_t seed;
    };
    const Case cases[] = {
        {kNewYearsEve, "2026-12-31", 970571044},
        {kNewYearsEve + 12 * 3600 - 1, "2026-12-31", 970571044},  // the last second of the day
        {kNewYearsEve + 12 * 3600, "2027-01-01", 1087205256},     // midnight starts the next
        {1709208000, "2024-02-29", 1491951532},                   // a leap day
        {946728000, "2000-01-01", -949936761},
        {0, "1970-01-01", -832220800},
        {-1, "1969-12-31", Daily::DaySeed({1969, 12, 31})},  // a clock set before 1970
    };
    for (const Case& c : cases) {
        const Daily::Date date = Daily::DateOf(c.seconds);
        EXPECT_EQ(Daily::DateText(date), c.date) << c.seconds;
        EXPECT_EQ(Daily::DaySeed(date), c.seed) << c.date;
    }
    // The levels of a day start from seeds of their own.
    EXPECT_NE(Daily::LevelSeed(970571044, 0), Daily::LevelSeed(970571044, 1));
    EXPECT_NE(Daily::LevelSeed(970571044, 0), Daily::LevelSeed(1087205256, 0));
}

TEST(DailySeedTest, TheResultLineNamesTheDayTheLevelsClearedAndTheGameTime) {
    EXPECT_EQ(Daily::ResultLine("2026-12-31", 14, 754'000), "gridfighter 2026-12-31 · 14/21 · 12:34");
    EXPECT_EQ(Daily::ResultLine("2026-12-31", 0, 999), "gridfighter 2026-12-31 · 0/21 · 0:00");
    EXPECT_EQ(Daily::ResultLine("2027-01-01", 21, 3'723'000), "gridfighter 2027-01-01 · 21/21 · 1:02:03");
    // The earlier lines keep a week, the newest first.
    std::string results;
    for (int day = 1; day <= 9; ++day) results = Daily::WithResult(results, "line " + std::to_string(day));
    EXPECT_EQ(results, "line 9\nline 8\nline 7\nline 6\nline 5\nline 4\nline 3");
}

// A launch with the clock at `utcSeconds` (which the test may move on), on the title of a save whose
// opening was seen.
struct DailyGame {
    explicit DailyGame(std::unique_ptr<platform::SettingsStore> store, std::int64_t utcSeconds = kNewYearsEve)
        : now(utcSeconds), game(std::move(store)) {
        game.fe().engine().clock().set_utc_seconds([this] { return now; });
        game.fe().Step();
    }
    bool Enter() { return game.Touch("DailyButton"); }
    // Plays the run's next level to its popup and closes it as a player would: the first reward, then the
    // status view closed; a defeat's button. True for a victory.
    bool PlayLevel(int level) {
        bool won = game.FightLevel(level);
        if (won) {
            EXPECT_TRUE(game.Touch(game.Shown("RewardButton0") ? "RewardButton0" : "VictoryOkButton"));
            if (game.Shown("StatusView")) {
                EXPECT_TRUE(game.Touch("StatusCloseButton"));
            }
        } else {
            EXPECT_TRUE(game.Touch("DefeatButton"));
        }
        return won;
    }
    // The whole run, to its result screen; the levels won.
    int PlayToTheEnd() {
        int level = 0;
        while (level < Daily::kLevels && PlayLevel(level)) ++level;
        EXPECT_TRUE(game.Shown("DailyResult"));
        return level;
    }

    std::int64_t now;
    Session game;
};

auto PlayersOwn(const platform::MemorySettingsStore& store) {
    auto values = store.values();
    std::erase_if(values, [](const auto& kv) { return kv.first.starts_with(Daily::kPrefix); });
    return values;
}

TEST(DailyRunTest, TwoStartsOnOneDayPlayTheSameLevelAndAnotherDayAnother) {
    auto firstCombat = [](std::int64_t utcSeconds, int drawnBefore) {
        DailyGame daily(flow::StrongSave());
        daily.now = utcSeconds;
        // The player's own game has drawn numbers of its own before: the run does not depend on them.
        for (int k = 0; k < drawnBefore; ++k) daily.game.fe().engine().random().Range(0, 1000);
        EXPECT_TRUE(daily.Enter());
        EXPECT_TRUE(daily.game.Touch("LevelButton(Clone)", 0));
        EXPECT_TRUE(daily.game.RunUntil(
            [&] { return daily.game.Shown("VictoryPopup") || daily.game.Shown("DefeatPopup"); }));
        const replay::Replay* kept = replay::ReplayKeeper::i->last();
        EXPECT_NE(kept, nullptr);
        return kept ? std::make_pair(kept->randomState, kept->seed)
                    : std::make_pair<std::uint64_t, std::int32_t>(0, 0);
    };
    const auto once = firstCombat(kNewYearsEve, 0);
    const auto again = firstCombat(kNewYearsEve + 3 * 3600, 17);
    const auto nextDay = firstCombat(kNewYearsEve + kDay, 0);
    EXPECT_EQ(once, again);
    EXPECT_EQ(once.second, Daily::LevelSeed(970571044, 0));
    EXPECT_NE(once.first, nextDay.first);
}

TEST(DailyRunTest, AWholeRunLeavesThePlayersProgressAndFighterAsTheyWere) {
    auto store = flow::StrongSave({0, 1, 2});
    store->SetString(SavedProgress::LevelStateKey(0), SavedProgress::kCleared);
    auto* save = store.get();
    DailyGame daily(std::move(store));
    const auto before = PlayersOwn(*save);
    const replay::FighterStart fighterBefore = replay::TakeFighter(daily.game.fighter());

    ASSERT_TRUE(daily.Enter());
    EXPECT_TRUE(daily.game.Shown("Map"));
    EXPECT_TRUE(daily.game.Shown("DailyLeaveButton"));
    // A fresh Fighter, and only the first level open.
    EXPECT_EQ(daily.game.fighter().Level(), 0);
    EXPECT_EQ(daily.game.fighter().GetHpMax(), CombatManager::kFighterHp);
    EXPECT_EQ(daily.game.fighter().GetFeatures().size(), 1u);
    EXPECT_EQ(daily.game.LevelState(0), SavedProgress::kPlayable);
    EXPECT_EQ(daily.game.LevelState(1), SavedProgress::kLocked);

    const int won = daily.PlayToTheEnd();
    std::printf("the daily run of 2026-12-31 won %d levels: %s\n", won, DailyRun::i->Line().c_str());
    EXPECT_EQ(DailyRun::i->State(), won == Daily::kLevels ? Daily::kWon : Daily::kLost);
    EXPECT_EQ(DailyRun::i->Cleared(), won);
    const std::string line = DailyRun::i->Line();
    EXPECT_TRUE(line.starts_with("gridfighter 2026-12-31 · " + std::to_string(won) + "/21 · ")) << line;
    // An ended run shows its result again when it is entered again.
    ASSERT_TRUE(daily.game.Touch("DailyResultLeaveButton"));
    ASSERT_TRUE(daily.Enter());
    EXPECT_TRUE(daily.game.Shown("DailyResult"));
    // Copied as the device copies.
    ASSERT_TRUE(daily.game.Touch("DailyCopyButton"));
    ASSERT_FALSE(daily.game.fe().engine().device().copied().empty());
    EXPECT_EQ(daily.game.fe().engine().device().copied().back(), line);
    // Its combats are kept in its own records, none in the player's.
    EXPECT_EQ(replay::ReplayShelf(daily.game.save()).List().size(),
              static_cast<std::size_t>(won < Daily::kLevels ? won + 1 : won));

    ASSERT_TRUE(daily.game.Touch("DailyResultLeaveButton"));
    EXPECT_TRUE(daily.game.Shown("PlayButton"));
    EXPECT_FALSE(DailyRun::i->active());
    EXPECT_EQ(PlayersOwn(*save), before);
    EXPECT_EQ(replay::TakeFighter(daily.game.fighter()), fighterBefore);
    EXPECT_TRUE(replay::ReplayShelf(daily.game.save()).List().empty());
    // And the player's map is the player's again.
    daily.game.PlayToMap();
    EXPECT_FALSE(daily.game.Shown("DailyLeaveButton"));
    EXPECT_TRUE(daily.game.Touch("LevelButton(Clone)", 2));
}

TEST(DailyRunTest, QuittingAndComingBackTheSameDayGoesOnWhereTheRunStood) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    replay::FighterStart afterFirst;
    {
        auto store = flow::OpenSqlite(file);
        store->SetString(SavedProgress::kOpeningShowed, "True");
        DailyGame daily(std::move(store));
        ASSERT_TRUE(daily.Enter());
        ASSERT_TRUE(daily.PlayLevel(0)) << "a fresh Fighter wins the first level";
        afterFirst = replay::TakeFighter(daily.game.fighter());
        EXPECT_EQ(afterFirst.level, 1);
        // Quit from the map, in the run.
    }
    {
        DailyGame daily(flow::OpenSqlite(file), kNewYearsEve + 6 * 3600);
        // The player's own game is where it was: nothing of the run in it.
        EXPECT_EQ(daily.game.fighter().Level(), 0);
        EXPECT_NE(daily.game.LevelState(0), SavedProgress::kCleared);
        ASSERT_TRUE(daily.Enter());
        EXPECT_EQ(replay::TakeFighter(daily.game.fighter()), afterFirst);
        EXPECT_EQ(daily.game.LevelState(0), SavedProgress::kCleared);
        EXPECT_EQ(daily.game.LevelState(1), SavedProgress::kPlayable);
        // The cleared level's button does nothing; the next one plays.
        EXPECT_TRUE(daily.game.Touch("LevelButton(Clone)", 0));
        EXPECT_TRUE(daily.game.Shown("Map"));
        EXPECT_EQ(daily.game.combat().GetState(), CombatManager::State::None);
        EXPECT_TRUE(daily.game.Touch("LevelButton(Clone)", 1));
        EXPECT_FALSE(daily.game.Shown("Map"));
        EXPECT_EQ(daily.game.combat().GetState(), CombatManager::State::Playing);
    }
}

TEST(DailyRunTest, ANewDayStartsAFreshRunAndKeepsTheLineOfTheOneBefore) {
    DailyGame daily(flow::StrongSave());
    ASSERT_TRUE(daily.Enter());
    ASSERT_TRUE(daily.PlayLevel(0));
    const std::string yesterday = DailyRun::i->Line();
    EXPECT_TRUE(yesterday.starts_with("gridfighter 2026-12-31 · 1/21 · ")) << yesterday;

    // Midnight in UTC passes while the map shows: the next touch finds the new day's run.
    daily.now += kDay;
    EXPECT_TRUE(daily.game.Touch("LevelButton(Clone)", 1));
    EXPECT_TRUE(daily.game.Shown("Map"));
    EXPECT_EQ(daily.game.combat().GetState(), CombatManager::State::None);
    EXPECT_EQ(daily.game.fighter().Level(), 0);
    EXPECT_EQ(daily.game.LevelState(0), SavedProgress::kPlayable);
    EXPECT_EQ(daily.game.LevelState(1), SavedProgress::kLocked);
    EXPECT_EQ(DailyRun::i->Line(), "gridfighter 2027-01-01 · 0/21 · 0:00");
    EXPECT_EQ(daily.game.save().GetString(Daily::kResultsKey, ""), yesterday);
    // The day before's combat stays in the run's records.
    EXPECT_EQ(replay::ReplayShelf(daily.game.save()).List().size(), 1u);

    // Coming back on a later day does the same at the entry.
    ASSERT_TRUE(daily.PlayLevel(0));
    ASSERT_TRUE(daily.game.Touch("DailyLeaveButton"));
    daily.now += 2 * kDay;
    ASSERT_TRUE(daily.Enter());
    EXPECT_EQ(daily.game.fighter().Level(), 0);
    EXPECT_EQ(DailyRun::i->Line(), "gridfighter 2027-01-03 · 0/21 · 0:00");
    const std::string results = daily.game.save().GetString(Daily::kResultsKey, "");
    EXPECT_TRUE(results.starts_with("gridfighter 2027-01-01 · 1/21 · ")) << results;
    EXPECT_TRUE(results.ends_with("\n" + yesterday)) << results;
}

}  // namespace
