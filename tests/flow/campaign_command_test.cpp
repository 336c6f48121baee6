// The designer's campaign command, run as its own program: the lines it prints, its determinism, its save
// file, the time limit and its argument checks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "frame/SaveFileWording.h"
#include "game_session.h"
#include "support/tool_runner.h"

namespace {

using testing_tools::RunTool;

using testing_tools::Lines;

// The text of a field's value in a line of flat JSON (numbers, strings, true, null), or "" when absent.
std::string Field(const std::string& line, const std::string& name) {
    // The opening quote keeps "level" from matching inside "fighterLevel", and the closing one
    // keeps it from matching "levels". The space after the colon has to be there in the tool's
    // output.
    const std::string key = "\"" + name + "\": ";
    const auto at = line.find(key);
    if (at == std::string::npos) return "";
    const auto begin = at + key.size();
    // Strings come back with their quotes, which is why callers compare with "\"victory\"" and can
    // tell the string "null" from a bare null.
    if (line[begin] == '"') return line.substr(begin, line.find('"', begin + 1) - begin + 1);
    // Stops at the first comma or brace, which suits single values; a list of several would be cut
    // short.
    return line.substr(begin, line.find_first_of(",}", begin) - begin);
}

TEST(CampaignCommandTest, ASeedGivesTheSameCampaignAndItsLinesAddUp) {
    auto first = RunTool({"campaign", "--seed", "11"});
    auto second = RunTool({"campaign", "--seed", "11"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    auto lines = Lines(first.out);
    // At least one combat line and the summary, which comes last.
    ASSERT_GE(lines.size(), 2u);
    const std::string summary = lines.back();
    EXPECT_EQ(Field(summary, "summary"), "true");
    EXPECT_EQ(Field(summary, "levels"), "21");

    int victories = 0;
    int lastLevel = 0;
    // Leaves out the summary line. Adding to k, rather than subtracting from the unsigned size,
    // cannot wrap around.
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        const int level = std::stoi(Field(line, "level"));
        // Equal levels are fine, since a defeat is followed by another try at the same level;
        // going back is not.
        EXPECT_GE(level, lastLevel) << line;
        lastLevel = level;
        const std::string result = Field(line, "result");
        ASSERT_TRUE(result == "\"victory\"" || result == "\"defeat\"") << line;
        if (result == "\"victory\"") {
            ++victories;
            // The level shown is the one after the combat: the first victory gives 1, the second
            // 2.
            EXPECT_EQ(std::stoi(Field(line, "fighterLevel")), victories) << line;
            // The reward taken is among the features shown after it.
            const std::string reward = Field(line, "reward");
            if (reward != "null") {
                // The reward still has its quotes, so with the colon added it matches only as a
                // key, such as "Haste": in the feature list, and not as the value of the reward
                // field itself.
                EXPECT_NE(line.find(reward + ": "), std::string::npos) << line;
            }
        } else {
            // Holds because no combat in this run ends by the time limit, where a defeated fighter
            // could still have hit points.
            EXPECT_EQ(Field(line, "hp"), "0") << line;
            EXPECT_EQ(Field(line, "reward"), "null");
        }
        EXPECT_GT(std::stod(Field(line, "seconds")), 0.0);
    }
    // A fresh save: every victory cleared one level.
    EXPECT_EQ(Field(summary, "cleared"), std::to_string(victories));
}

TEST(CampaignCommandTest, ThePolicyLeavesTheGamesOwnRandomSequenceAlone) {
    auto random = Lines(RunTool({"campaign", "--seed", "4", "--policy", "random"}).out);
    auto first = Lines(RunTool({"campaign", "--seed", "4", "--policy", "first"}).out);
    ASSERT_GE(random.size(), 2u);
    ASSERT_GE(first.size(), 2u);
    // The first combat is fought before any pick: the same to the frame whatever the policy.
    const std::string a = random[0].substr(0, random[0].find("\"features\""));
    // The line is cut where the features begin, because from there on it may show the pick and
    // differ between policies.
    const std::string b = first[0].substr(0, first[0].find("\"features\""));
    EXPECT_EQ(a, b);
}

TEST(CampaignCommandTest, RandomOrNoneSometimesTakesNoRewardAndTheFighterKeepsItsFeatures) {
    auto run = RunTool({"campaign", "--seed", "6", "--policy", "random-or-none"});
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u);
    int none = 0;
    int taken = 0;
    // What the fighter owns before the first combat, in the exact text the tool prints, so that a
    // first victory without a reward can be compared as well.
    std::string features = "{\"Attack\": 0}";
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (Field(line, "result") != "\"victory\"") continue;
        // Skips the 12 characters of the key, its quotes, the colon and the space. The list has no
        // nested braces, so the next line can end it at the first closing one.
        const std::string now = line.substr(line.find("\"features\": ") + 12);
        const std::string shown = now.substr(0, now.find('}') + 1);
        if (Field(line, "reward") == "null") {
            ++none;
            EXPECT_EQ(shown, features) << "a victory without a reward changed the features: " << line;
        } else {
            ++taken;
        }
        // Carried over after every victory, so each one is compared with the victory before it and
        // not with the start.
        features = shown;
    }
    // One victory in four, drawn: over a whole campaign both happen.
    EXPECT_GT(none, 0);
    // The seed is fixed, so the counts are the same in each run and this comparison cannot fail by
    // chance.
    EXPECT_GT(taken, none);
}

TEST(CampaignCommandTest, ASaveFileIsUpdatedAndTheNextCampaignGoesOnFromIt) {
    flow::TempDir dir;
    const std::string file = (dir.path / "progress.db").string();
    auto run = RunTool({"campaign", "--seed", "2", "--max-attempts", "1", "--save", file});
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = Lines(run.out);
    const int cleared = std::stoi(Field(lines.back(), "cleared"));
    // With nothing cleared, the checks on the stored progress below would have little to show.
    ASSERT_GE(cleared, 1);
    {
        // The inner scope closes this session, and its hold on the file, before the tool opens the
        // same save again.
        flow::Session game(flow::OpenSqlite(file));
        EXPECT_TRUE(GameManager::i->openingShowed);
        EXPECT_EQ(game.fighter().Level(), cleared);
        for (int level = 0; level < Map::kLevelCount; ++level)
            EXPECT_EQ(game.LevelState(level) == "cleared", level < cleared) << level;
    }
    auto again = RunTool({"campaign", "--seed", "3", "--max-attempts", "1", "--save", file});
    ASSERT_EQ(again.code, 0) << again.err;
    auto next = Lines(again.out);
    // Levels count from 0, so the number cleared is also the index of the next one: after 5
    // victories, levels 0 to 4 are done and level 5 comes next.
    if (cleared < Map::kLevelCount) {
        ASSERT_GE(next.size(), 2u);
        EXPECT_EQ(Field(next[0], "level"), std::to_string(cleared));
        // The line shows the fighter after its combat, so a victory there adds one to the level
        // that was saved.
        EXPECT_EQ(Field(next[0], "fighterLevel"),
                  std::to_string(cleared + (Field(next[0], "result") == "\"victory\"" ? 1 : 0)));
    } else {
        // With every level cleared there is nothing left to fight, and only the summary is
        // printed.
        EXPECT_EQ(next.size(), 1u);
    }
}

TEST(CampaignCommandTest, ACombatPastTheTimeLimitCountsAsATimedOutDefeat) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    {
        // A Fighter that cannot hurt and cannot be hurt enough: the first level never ends.
        auto store = flow::OpenSqlite(file);
        store->SetInt(SavedProgress::kFighterLevel, 1);
        store->SetInt(SavedProgress::kFighterAttackDamage, 0);
        // Both the base maximum and the current hit points are raised, so the fighter starts the
        // combat with the full million.
        store->SetInt(SavedProgress::kFighterHpMaxBase, 1000000);
        store->SetInt(SavedProgress::kFighterHp, 1000000);
    }
    auto run =
        RunTool({"campaign", "--seed", "1", "--max-attempts", "2", "--dt", "0.5", "--save", file.string()});
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = Lines(run.out);
    // Two attempts at the first level and the summary.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Field(lines[static_cast<std::size_t>(k)], "timeout"), "true");
        EXPECT_EQ(Field(lines[static_cast<std::size_t>(k)], "result"), "\"defeat\"");
        EXPECT_EQ(Field(lines[static_cast<std::size_t>(k)], "attempt"), std::to_string(k + 1));
        // The limit is noticed at the end of a frame, so the time may be a little over 600 seconds
        // but not under.
        EXPECT_GE(std::stod(Field(lines[static_cast<std::size_t>(k)], "seconds")), 600.0);
    }
    EXPECT_EQ(Field(lines[2], "cleared"), "0");
    // One entry, for the one level reached, which took both attempts.
    EXPECT_NE(lines[2].find("\"attempts\": [2]"), std::string::npos) << lines[2];
}

TEST(CampaignCommandTest, ASaveThatStopsTakingWritesEndsWithAnErrorAndTheSaveStaysPlayable) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    // The disk fills up after a few steps (every file the tool writes is capped).
    auto run =
        RunTool({"campaign", "--seed", "3", "--max-attempts", "1", "--save", file.string()}, 48 * 1024);
    // A failure while running exits with 1; refused arguments exit with 2.
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("progress was not saved"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("could not save"), std::string::npos) << run.err;

    // What did reach the save is whole: the next campaign goes on from it.
    auto next = RunTool({"campaign", "--seed", "3", "--max-attempts", "1", "--save", file.string()});
    // This run has no size cap, so a clean exit shows that the save left by the failed run can be
    // opened and written again.
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_FALSE(Lines(next.out).empty());
}

// A game holds the save; a campaign reaches the same file through a symbolic or a hard link and leaves it
// alone, saying why in its own words.
TEST(CampaignCommandTest, ASaveOpenInAGameIsLeftAloneThroughEveryLinkToIt) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    auto game = platform::SqliteSettingsStore::Open(file, nullptr, SavedProgress::kSaveFileWording);
    ASSERT_TRUE(game.store) << game.notice;
    game.store->SetInt(SavedProgress::kFighterLevel, 2);
    std::filesystem::create_symlink(file, dir.path / "symbolic.db");
    std::filesystem::create_hard_link(file, dir.path / "hard.db");
    for (const char* link : {"symbolic.db", "hard.db"}) {
        const auto path = (dir.path / link).string();
        auto run = RunTool({"campaign", "--seed", "3", "--max-attempts", "1", "--save", path});
        EXPECT_EQ(run.code, 1) << link;
        EXPECT_EQ(run.err, "gridfighter-tools campaign: the campaign cannot save to " + path +
                               ": it is open in another game\n");
        EXPECT_EQ(run.out, "") << "no combat is played";
    }
    EXPECT_EQ(game.store->GetInt(SavedProgress::kFighterLevel, 0), 2) << "the game's save is as it left it";
    EXPECT_FALSE(game.store->HasKey(SavedProgress::LevelStateKey(0)));
}

// Two campaigns at once on one save, one by its name and one through a hard link: the second plays nothing.
TEST(CampaignCommandTest, TwoCampaignsOnOneFileThroughAHardLinkDoNotMix) {
    flow::TempDir dir;
    const auto file = dir.path / "progress.db";
    const auto link = dir.path / "hard.db";
    { platform::SqliteSettingsStore::Open(file); }
    std::filesystem::create_hard_link(file, link);
    int lines[2];
    ASSERT_EQ(pipe(lines), 0);
    const pid_t first = fork();
    if (first == 0) {
        // The first campaign, kept long by a small frame time.
        dup2(lines[1], 1);
        close(lines[0]);
        close(lines[1]);
        execl(GRIDFIGHTER_TOOLS_BIN, GRIDFIGHTER_TOOLS_BIN, "campaign", "--seed", "3", "--dt", "0.002",
              "--save", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(first, 0);
    close(lines[1]);
    // Its first line is a step already saved: from then on it holds the save.
    char c = 0;
    while (read(lines[0], &c, 1) == 1 && c != '\n') {
    }
    ASSERT_EQ(c, '\n') << "the first campaign printed no line";
    auto second = RunTool({"campaign", "--seed", "4", "--max-attempts", "1", "--save", link.string()});
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    close(lines[0]);
    EXPECT_EQ(second.code, 1) << second.err;
    EXPECT_NE(second.err.find("it is open in another game"), std::string::npos) << second.err;
    EXPECT_EQ(second.out, "");
}

TEST(CampaignCommandTest, BadArgumentsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each entry has one mistake, and its message may be only a part of the printed text. 1e-7 and
    // 1e-50 are above zero but below the smallest step allowed, 0.0001.
    const Case cases[] = {
        {{"campaign"}, "--seed is required"},
        {{"campaign", "--seed", "1.5"}, "--seed must be a whole number"},
        {{"campaign", "--seed", "1", "--policy", "best"}, "--policy must be random or first"},
        {{"campaign", "--seed", "1", "--max-attempts", "0"}, "--max-attempts must be"},
        {{"campaign", "--seed", "1", "--dt", "-1"}, "--dt must be"},
        {{"campaign", "--seed", "1", "--dt", "1e-7"}, "--dt must be a number of seconds from 0.0001 to 5"},
        {{"campaign", "--seed", "1", "--dt", "1e-50"}, "--dt must be"},
        {{"campaign", "--seed", "1", "--save"}, "--save needs a value"},
        {{"campaign", "--seed", "1", "--levels", "3"}, "unknown argument \"--levels\""},
    };
    for (const Case& c : cases) {
        auto run = RunTool(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Arguments are refused before any combat line is printed, so a program reading the output
        // never gets half a campaign.
        EXPECT_TRUE(run.out.empty());
    }
}

}  // namespace
