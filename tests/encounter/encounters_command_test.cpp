// gridfighter-tools encounters: the search of one level or of every level on a table file as JSON, a seed
// that replays the pick, and clear refusals of bad levels, flags and tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_tools::Outcome;
using testing_tools::RunTool;

// Runs the tool on tables written to a temporary folder, and checks exit code, output and error
// text apart. The process id in the folder name keeps test programs running side by side from
// deleting each other's files. Tests within one process share the name, but each creates the
// folder before it runs and removes it afterwards.
class EncountersCommandTest : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("gridfighter-encounters-test-" + std::to_string(::getpid()));

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text) {
        fs::path file = dir / name;
        // Binary mode writes the line ends as given. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before the tool opens it.
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    // The worked example's table: XP 10, 25, 50 and 100.
    std::string SmallTable() {
        // The candidates in the output are row indexes into this table: 0 is Rat, 1 Bat, 2 Wolf
        // and 3 Bear.
        return Write("Small.csv",
                     "TypeName,HP,AttackDamage,XP\nRat,10,2,10\nBat,12,3,25\nWolf,20,5,50\nBear,40,8,100\n");
    }
};

using testing_tools::Lines;

TEST_F(EncountersCommandTest, PrintsTheSearchOfOneLevel) {
    // Level index 1 has a single candidate, [1,0], a Bat and a Rat at 35 x 2 = 70, so the exact
    // text holds whatever the seed.
    Outcome o = RunTool({"encounters", "--level", "1", "--monsters", SmallTable(), "--seed", "3"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "{\"candidates\": [[1,0]], \"passes\": 8, \"log\": \"종료 (7회 계산) (후보 1개)\", \"chosen\": "
              "[1,0]}\n");
    EXPECT_EQ(o.err, "");

    // No seed is given, but the output is still fixed: without candidates there is nothing to
    // pick, and chosen is null.
    Outcome first = RunTool({"encounters", "--level", "0", "--monsters", SmallTable()});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(
        first.out,
        "{\"candidates\": [], \"passes\": 1, \"log\": \"종료 (0회 계산) (후보 0개)\", \"chosen\": null}\n");
}

TEST_F(EncountersCommandTest, AllLevelsGivesOneLinePerLevel) {
    Outcome o = RunTool({"encounters", "--all-levels", "--monsters", SmallTable(), "--seed", "11"});
    ASSERT_EQ(o.code, 0) << o.err;
    auto lines = Lines(o.out);
    ASSERT_EQ(lines.size(), 21u);
    // rfind with start position 0 can match nowhere but at the beginning, so a result of 0 means
    // that the line starts with this text. The level indexes run from 0 to 20 in order.
    for (std::size_t l = 0; l < lines.size(); ++l)
        EXPECT_EQ(lines[l].rfind("{\"level\": " + std::to_string(l) + ", \"candidates\": [", 0), 0u)
            << lines[l];
    EXPECT_EQ(
        lines[1],
        "{\"level\": 1, \"candidates\": [[1,0]], \"passes\": 8, \"log\": \"종료 (7회 계산) (후보 1개)\", "
        "\"chosen\": [1,0]}");
    // XP 100 at most: six bears cost 1500, far below level 20's window, and the walk is cut short.
    EXPECT_EQ(lines[20],
              "{\"level\": 20, \"candidates\": [], \"passes\": 100, \"log\": null, \"chosen\": null}");
}

TEST_F(EncountersCommandTest, TheSeedReplaysThePick) {
    // Many candidates at level index 3 (window [150, 225)), so the pick depends on the seed.
    std::string table = SmallTable();
    // A negative seed is a valid one. Among the candidates are a Bear alone (100 x 1.5 = 150) and
    // a Wolf with a Bat (75 x 2 = 150), both exactly on the lower end of the window.
    Outcome a = RunTool({"encounters", "--level", "3", "--monsters", table, "--seed", "-77"});
    Outcome b = RunTool({"encounters", "--level", "3", "--monsters", table, "--seed", "-77"});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // Two runs that both chose nothing would also be equal, so this makes sure there was a pick to
    // replay.
    EXPECT_NE(a.out.find("\"chosen\": ["), std::string::npos);

    // Without a seed the pick may differ from run to run, so the test asks just for some pick.
    Outcome clock = RunTool({"encounters", "--level", "3", "--monsters", table});
    EXPECT_EQ(clock.code, 0) << clock.err;
    EXPECT_NE(clock.out.find("\"chosen\": ["), std::string::npos);
}

TEST_F(EncountersCommandTest, RefusesBadInputWithAMessage) {
    std::string table = SmallTable();
    std::string textXp = Write("TextXp.csv", "TypeName,XP\nRat,10\nBat,many\n");
    std::string noXp = Write("NoXp.csv", "TypeName,HP\nRat,10\n");
    std::string headerOnly = Write("HeaderOnly.csv", "TypeName,HP,AttackDamage,XP\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment looked for anywhere in the error text. The seed 2147483648 is one
    // more than the largest 32-bit value. A path to a folder gets another message than a path to
    // nothing, and a table with a header alone is refused before any search.
    const std::vector<Case> cases = {
        {{"encounters", "--level", "21", "--monsters", table}, "--level takes a level index from 0 to 20"},
        {{"encounters", "--level", "-1", "--monsters", table}, "--level takes a level index from 0 to 20"},
        {{"encounters", "--level", "one", "--monsters", table}, "not \"one\""},
        {{"encounters", "--level"}, "--level needs a value"},
        {{"encounters", "--monsters", table}, "--level N or --all-levels is missing"},
        {{"encounters", "--level", "1", "--all-levels", "--monsters", table}, "not both"},
        {{"encounters", "--level", "1", "--seed", "2147483648", "--monsters", table},
         "--seed takes a whole number"},
        {{"encounters", "--level", "1", "--fast"}, "unknown argument \"--fast\""},
        {{"encounters", "--level", "1", "--monsters", (dir / "Missing.csv").string()}, "no monster table"},
        {{"encounters", "--level", "1", "--monsters", dir.string()}, "is not a file"},
        {{"encounters", "--level", "1", "--monsters", textXp},
         "TextXp.csv row 1 (line 3), column \"XP\": expected a whole number, found text \"many\""},
        {{"encounters", "--level", "1", "--monsters", noXp},
         "NoXp.csv row 0 (line 2), column \"XP\": missing"},
        {{"encounters", "--level", "1", "--monsters", headerOnly}, "has no monster rows"},
    };
    for (const Case& c : cases) {
        // All cases fail at the same lines below, so the trace is what tells which one it was.
        SCOPED_TRACE(c.message);
        Outcome o = RunTool(c.args);
        // A refusal must leave standard output empty, so that a program reading the JSON never
        // gets half a result along with the exit code 2.
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }
}

TEST_F(EncountersCommandTest, ReadsTheGamesOwnTableByDefault) {
    // The table may be absent from a checkout, and then the test is skipped instead of failing.
    if (!fs::is_regular_file(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Monster.csv"))
        GTEST_SKIP() << "the game's monster table is not in the assets yet";
    Outcome o = RunTool({"encounters", "--all-levels", "--seed", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    // Just the number of lines is checked, so the monsters can be rebalanced without touching this
    // test.
    EXPECT_EQ(Lines(o.out).size(), 21u);
}

TEST_F(EncountersCommandTest, HelpShowsTheUsage) {
    // Help that was asked for goes to standard output with code 0, unlike the refusals above, and
    // needs neither a level nor a table.
    Outcome o = RunTool({"encounters", "--help"});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.out.find("usage: gridfighter-tools encounters (--level N | --all-levels)"),
              std::string::npos);
}

}  // namespace
