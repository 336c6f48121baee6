// The designer's replay command against simulate: a recorded combat plays again with the very same lines,
// for many levels, seeds, frame times, features and picks, and a replay that was tampered with, or that
// meets other tables, is told with the first step where it parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay/Replay.h"
#include "support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using testing_tools::RunTool;

// Each test works in its own temporary folder, which holds the recordings, the picks file and any
// changed tables. The process id and the test's name are both in the folder's name, so tests
// running side by side do not overwrite each other's files.
class ReplayCommand : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gridfighter-replay-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        std::ofstream(dir_ / "picks") << "Monster#2\nMonster#1\nMonster#3\nnobody\nMonster#1\n";
    }
    // Links are removed without following them, so the assets linked into this folder by the
    // tables test stay where they are.
    void TearDown() override { fs::remove_all(dir_); }

    // Read as binary, since a replay's bytes must come back unaltered. A file that cannot be
    // opened reads as an empty string.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the tool is run on it.
    static void Write(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir_;
};

// Eighteen combats: six levels played twice without features, and three levels played with them,
// once with the picks file and once without. The replay command gets nothing but the file, so
// equal output means the recording itself carries the level, seed, frame time, features and picks.
TEST_F(ReplayCommand, PlaysEveryRecordedCombatAsSimulatePlayedIt) {
    const std::vector<std::string> features = {
        "--feature",  "Haste=4",   "--feature", "ManaShield=2", "--feature",     "Poison=2",  "--feature",
        "SecondWind", "--feature", "Health=4",  "--feature",    "ExtraAttack=2", "--feature", "DisasterEcho"};
    struct Case {
        int level;
        int seed;
        std::vector<std::string> extra;
    };
    std::vector<Case> cases;
    for (int level : {0, 3, 7, 12, 16, 20}) {
        // The seed varies with the level here (level 3 gets seed 22), while the runs with the
        // longer frame time all share seed 9.
        cases.push_back({level, level * 7 + 1, {}});
        cases.push_back({level, 9, {"--dt", "0.1"}});
    }
    std::vector<std::string> manual = features;
    manual.insert(manual.end(), {"--manual-picks", (dir_ / "picks").string()});
    for (int level : {2, 9, 19}) {
        cases.push_back({level, 5, features});
        cases.push_back({level, 6, manual});
    }
    std::size_t largest = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"simulate",
                                         "--level",
                                         std::to_string(c.level),
                                         "--seed",
                                         std::to_string(c.seed),
                                         "--record",
                                         (dir_ / "r").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        auto simulated = RunTool(args);
        ASSERT_EQ(simulated.code, 0) << simulated.err;
        // Every case records to the same file, so it has to be replayed and measured before the
        // next case is simulated.
        auto replayed = RunTool({"replay", (dir_ / "r").string()});
        EXPECT_EQ(replayed.code, 0) << "level " << c.level << ": " << replayed.err;
        EXPECT_EQ(replayed.out, simulated.out) << "level " << c.level << " seed " << c.seed;
        largest = std::max(largest, fs::file_size(dir_ / "r"));
    }
    EXPECT_LT(largest, 1024u);
}

// Only the pick is altered and the recorded checkpoints are kept, so the played combat no longer
// matches them. The file is encoded anew, so it still reads as a whole replay and fails with 1,
// not with the 2 of a damaged file.
TEST_F(ReplayCommand, ATamperedPickIsToldAtTheFirstStepThatDiffers) {
    auto simulated = RunTool({"simulate", "--level", "9", "--seed", "6", "--manual-picks",
                              (dir_ / "picks").string(), "--record", (dir_ / "r").string()});
    ASSERT_EQ(simulated.code, 0) << simulated.err;
    replay::Decoded d = replay::Decode(Read(dir_ / "r"));
    ASSERT_TRUE(d.replay);
    replay::Replay tampered = *d.replay;
    // The first pick goes to another monster.
    ASSERT_FALSE(tampered.inputs.empty());
    // A reference into the tampered copy: the change below lands in what is encoded, and the
    // pick's step is still at hand for the comparison further down.
    replay::Input& pick = tampered.inputs.front();
    ASSERT_EQ(pick.kind, replay::Input::Kind::Pick);
    // Always a different value: 1 becomes 2, and anything else, such as 3, becomes 1.
    pick.value = pick.value == 1 ? 2 : 1;
    Write(dir_ / "t", replay::Encode(tampered));

    auto replayed = RunTool({"replay", (dir_ / "t").string()});
    EXPECT_EQ(replayed.code, 1);
    EXPECT_NE(replayed.err.find("parts from its recording at step"), std::string::npos) << replayed.err;
    // The step named is a hashed step after the tampered pick: nothing before it differed.
    auto at = replayed.err.find("at step ");
    ASSERT_NE(at, std::string::npos);
    // Eight is the length of "at step "; the number ends at the first character that is no digit,
    // so "300:" gives 300.
    auto named = static_cast<std::uint32_t>(std::stoul(replayed.err.substr(at + 8)));
    EXPECT_GT(named, pick.step);
    bool hashed = false;
    for (const replay::Checkpoint& c : tampered.checkpoints) hashed = hashed || c.step == named;
    EXPECT_TRUE(hashed) << replayed.err;
    // The untouched replay plays through.
    EXPECT_EQ(RunTool({"replay", (dir_ / "r").string(), "--quiet"}).code, 0);
}

TEST_F(ReplayCommand, OtherTablesAreRefusedOrPlayedToWhereTheyPart) {
    auto simulated = RunTool({"simulate", "--level", "5", "--seed", "2", "--record", (dir_ / "r").string()});
    ASSERT_EQ(simulated.code, 0) << simulated.err;
    // The game's assets with one monster's hit points changed.
    fs::path assets = dir_ / "assets";
    fs::create_directories(assets);
    // These two are real copies, not links: writing the changed monsters through a link would
    // alter the game's own table.
    for (const char* table : {"Monster.csv", "Feature.csv"})
        fs::copy_file(fs::path(GRIDFIGHTER_ASSETS_DIR) / table, assets / table);
    std::string monsters = Read(assets / "Monster.csv");
    std::string changed;
    {
        // Every monster's hit points one higher: the HP column is found by its header.
        std::istringstream in(monsters);
        std::string header;
        std::getline(in, header);
        changed = header + "\n";
        int hpColumn = 0;
        // Walks the header cell by cell. With "Name,HP,Speed" the second round starts at 5, finds
        // "HP" and keeps column 1. The name is compared before the break, so a last column with no
        // comma after it is found too.
        for (std::size_t at = 0, column = 0; at < header.size(); ++column) {
            std::size_t comma = header.find(',', at);
            if (header.substr(at, comma - at) == "HP") hpColumn = static_cast<int>(column);
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> cells;
            std::stringstream cellsIn(line);
            for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
            // Rows too short to reach the column, or with an empty cell there, pass unchanged;
            // converting an empty cell to a number would throw.
            if (static_cast<int>(cells.size()) > hpColumn && !cells[hpColumn].empty())
                cells[hpColumn] = std::to_string(std::stoi(cells[hpColumn]) + 1);
            for (std::size_t k = 0; k < cells.size(); ++k) changed += (k ? "," : "") + cells[k];
            changed += "\n";
        }
    }
    Write(assets / "Monster.csv", changed);
    // What else the scene loads stays the game's.
    for (const auto& entry : fs::directory_iterator(GRIDFIGHTER_ASSETS_DIR))
        if (!fs::exists(assets / entry.path().filename()))
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());

    // Copied into a string first, because setting the variable can invalidate the pointer that
    // getenv returned.
    std::string before = std::getenv("GRIDFIGHTER_ASSETS") ? std::getenv("GRIDFIGHTER_ASSETS") : "";
    // Set only after the recording was made, so the replay holds the game's tables and both runs
    // below meet the changed ones.
    setenv("GRIDFIGHTER_ASSETS", assets.c_str(), 1);
    auto refused = RunTool({"replay", (dir_ / "r").string()});
    auto played = RunTool({"replay", (dir_ / "r").string(), "--any-tables", "--quiet"});
    setenv("GRIDFIGHTER_ASSETS", before.c_str(), 1);

    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("recorded with other rules data"), std::string::npos) << refused.err;
    // The refusal comes before anything is played, so no output line is written.
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(played.code, 1);
    // With the tables' check waived the combat does play, and the recorded checkpoints catch the
    // difference instead.
    EXPECT_NE(played.err.find("parts from its recording at step 300:"), std::string::npos) << played.err;
    EXPECT_EQ(played.out.find("\"event\": \"turn\""), std::string::npos) << "--quiet prints no events";
}

// Files that cannot be read as a replay, and a wrong number of arguments, end with 2; a readable
// replay that is refused or parts from its recording ends with 1.
TEST_F(ReplayCommand, ADamagedFileIsRefusedNamingItAndWhatIsWrong) {
    auto simulated = RunTool({"simulate", "--level", "1", "--seed", "4", "--record", (dir_ / "r").string()});
    ASSERT_EQ(simulated.code, 0) << simulated.err;
    std::string bytes = Read(dir_ / "r");
    // The opening bytes stay intact, so the file is still recognised as a replay and is called
    // damaged rather than foreign.
    Write(dir_ / "cut", bytes.substr(0, bytes.size() - 3));
    Write(dir_ / "text", "level 1, seed 4\n");
    struct Case {
        fs::path file;
        const char* problem;
    };
    const Case cases[] = {{dir_ / "cut", "damaged"},
                          {dir_ / "text", "not a replay"},
                          {dir_, "folder"},
                          {dir_ / "missing", "does not exist"}};
    for (const Case& c : cases) {
        auto out = RunTool({"replay", c.file.string()});
        EXPECT_EQ(out.code, 2) << c.file;
        EXPECT_NE(out.err.find(c.file.filename().string()), std::string::npos) << out.err;
        EXPECT_NE(out.err.find(c.problem), std::string::npos) << out.err;
    }
    EXPECT_EQ(RunTool({"replay"}).code, 2);
    EXPECT_EQ(RunTool({"replay", "a", "b"}).code, 2);
}

}  // namespace
