// The replays the game keeps of its own combats: a whole campaign played on the game's scene leaves one
// replay a combat beside its progress, and each of them plays again exactly, in the designer's tool and in
// a running game, where watching it changes nothing of the player's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "flow/game_session.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayShelf.h"
#include "replay/ReplayWatch.h"
#include "support/tool_runner.h"

namespace {

using testing_tools::RunTool;

TEST(KeptReplays, EveryCombatOfACampaignIsKeptAndPlaysAgainInTheToolAndInAGame) {
    flow::TempDir dir;
    auto campaign = RunTool({"campaign", "--seed", "5", "--save", (dir.path / "progress.db").string()});
    ASSERT_EQ(campaign.code, 0) << campaign.err;
    const auto combats = std::count(campaign.out.begin(), campaign.out.end(), '\n') - 1;

    // Read back as a later start reads them: the records outlive the run that made them.
    std::vector<replay::KeptCombat> kept;
    std::array<std::int64_t, replay::kFeatureRows> actions{};
    std::int64_t counted = 0;
    {
        auto store = flow::OpenSqlite(dir.path / "progress.db");
        replay::ReplayShelf shelf(*store);
        kept = shelf.List();
        actions = shelf.Actions();
        std::int64_t dealt = 0;
        for (int level = 0; level < replay::kLevels; ++level) {
            counted += shelf.Totals(level).combats;
            dealt += shelf.Totals(level).dealt;
        }
        // Every point of damage dealt is in the chart's damage by feature, the Fighter's attacks first.
        auto damage = shelf.Damage();
        EXPECT_EQ(std::accumulate(damage.begin(), damage.end(), std::int64_t{0}), dealt);
        EXPECT_EQ(std::max_element(damage.begin(), damage.end()) - damage.begin(), 0);
        EXPECT_GT(shelf.Totals(20).victories, 0);
        EXPECT_GT(shelf.Totals(20).bestMilliseconds, 0);
    }
    ASSERT_EQ(static_cast<long>(kept.size()), combats);
    EXPECT_EQ(counted, combats);
    EXPECT_GT(actions[0], 0) << "the Fighter's attacks are counted";

    // A game of its own, with progress that watching must leave as it is.
    flow::Session game(flow::StrongSave({0, 1, 2}));
    game.PlayToMap();
    auto& store = static_cast<platform::MemorySettingsStore&>(game.save());
    const auto progressBefore = store.values();
    const replay::FighterStart fighterBefore = replay::TakeFighter(game.fighter());

    for (const replay::KeptCombat& k : kept) {
        auto bytes = replay::FromLinkText(k.link);
        ASSERT_TRUE(bytes);
        replay::Decoded d = replay::Decode(*bytes);
        ASSERT_TRUE(d.replay) << d.problem;
        EXPECT_EQ(d.replay->level, k.level);
        EXPECT_LT(bytes->size(), 1024u);
        std::ofstream(dir.path / "r", std::ios::binary | std::ios::trunc) << *bytes;
        auto replayed = RunTool({"replay", (dir.path / "r").string()});
        EXPECT_EQ(replayed.code, 0) << "level " << k.level << ": " << replayed.err;
        EXPECT_NE(replayed.out.find(k.outcome == replay::Outcome::Victory ? "\"result\": \"victory\""
                                                                          : "\"result\": \"defeat\""),
                  std::string::npos);

        replay::WatchCheck check = replay::CheckInGame(*d.replay);
        EXPECT_EQ(check.problem, "") << "level " << k.level;
        EXPECT_EQ(check.steps, d.replay->steps);
    }
    EXPECT_EQ(store.values(), progressBefore) << "watching wrote to the progress";
    EXPECT_EQ(replay::TakeFighter(game.fighter()), fighterBefore);
    EXPECT_EQ(game.combat().GetState(), CombatManager::State::None);
    // And the game plays on: a level of its own is won and kept, with no record of the watched ones.
    EXPECT_TRUE(game.FightLevel(0));
    EXPECT_EQ(replay::ReplayShelf(store).List().size(), 1u);
}

TEST(KeptReplays, TheShelfKeepsTheLastFiftyAndEachLevelsBestAndPassesOverDamagedEntries) {
    platform::MemorySettingsStore store;
    replay::ReplayShelf shelf(store);
    replay::Replay r;
    r.stepSeconds = 1.0f / 60.0f;
    replay::CombatSummary summary;
    for (int n = 0; n < 60; ++n) {
        r.level = n % 3;
        r.outcome = n % 4 == 3 ? replay::Outcome::Defeat : replay::Outcome::Victory;
        // Level 1's fastest victory is the second combat; it is long gone from the last 50.
        summary.seconds = n == 1 ? 10.0 : 100.0 - n;
        summary.dealt = n;
        shelf.Keep(r, summary);
    }
    auto list = shelf.List();
    ASSERT_EQ(list.size(), 51u);
    EXPECT_EQ(list.front().number, 59);
    EXPECT_EQ(list[49].number, 10);
    EXPECT_EQ(list.back().number, 1);
    EXPECT_TRUE(list.back().best);
    EXPECT_EQ(list.back().milliseconds, 10000);
    EXPECT_EQ(shelf.Totals(1).combats, 20);
    EXPECT_EQ(shelf.Totals(1).bestMilliseconds, 10000);
    for (const auto& [key, value] : store.values()) EXPECT_EQ(key.rfind("records.", 0), 0u) << key;

    // A hand-edited entry is passed over; the others stay.
    store.SetString(replay::ReplayShelf::SlotKey(59 % replay::kKeptCombats), "59 1 1 x");
    store.SetString(replay::ReplayShelf::SlotKey(58 % replay::kKeptCombats), "58 1 1 100 0 0 0 not*a*link");
    EXPECT_EQ(shelf.List().size(), 49u);
}

// The totals of a level as a hand edit may leave them: eight whole numbers read, anything else reads as none
// and the next combat starts them again.
TEST(KeptReplays, HandEditedTotalsReadAsTheirNumbersOrAsNone) {
    struct Case {
        const char* stored;
        std::int64_t combats;  // as read
    } cases[] = {
        {"4 3 1 9000 50 20 5 2000", 4},
        {"  +4\t3 1 9000 50 20 5 2000  ", 4},
        {"4 3 1 9000 50 20 5", 0},                          // one short
        {"4 3 1 9000 50 20 5 2000 1", 4},                   // with the combats left
        {"4 3 1 9000 50 20 5 2000 1 7", 0},                 // one too many
        {"4 3 1 9000 x 20 5 2000", 0},                      // cut by a word
        {"99999999999999999999 3 1 9000 50 20 5 2000", 0},  // past the range of a number
    };
    for (const Case& c : cases) {
        platform::MemorySettingsStore store;
        replay::ReplayShelf shelf(store);
        store.SetString(replay::ReplayShelf::LevelKey(2), c.stored);
        EXPECT_EQ(shelf.Totals(2).combats, c.combats) << c.stored;
        replay::Replay r;
        r.level = 2;
        r.outcome = replay::Outcome::Victory;
        shelf.Keep(r, {});
        EXPECT_EQ(shelf.Totals(2).combats, c.combats + 1) << c.stored;
    }
}

}  // namespace

namespace {

// The reference replays (tests/replay/reference/, recorded by this build's tool with record.sh) play as
// recorded in the tool and in a running game; the browser tests play the same files in the browser's build.
TEST(ReferenceReplays, PlayAsRecordedInTheToolAndInAGame) {
    const auto folder =
        std::filesystem::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / "tests/replay/reference";
    flow::Session game(flow::StrongSave({0}));
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".gfr") continue;
        ++played;
        auto replayed = RunTool({"replay", entry.path().string(), "--quiet"});
        EXPECT_EQ(replayed.code, 0) << replayed.err;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        replay::Decoded d = replay::Decode(bytes);
        ASSERT_TRUE(d.replay) << entry.path() << ": " << d.problem;
        EXPECT_EQ(replay::CheckInGame(*d.replay).problem, "") << entry.path();
    }
    EXPECT_GT(played, 0);
}

}  // namespace
