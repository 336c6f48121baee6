// The designer's simulate command: arguments, determinism and the shape of its lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/tool_runner.h"

namespace {

using testing_tools::RunTool;

using testing_tools::Lines;

TEST(SimulateCommand, SameSeedSameLinesAndTheLastLineIsTheEnd) {
    auto a = RunTool({"simulate", "--level", "4", "--seed", "11", "--check"});
    // A second process with the same arguments, so nothing kept in memory can make the two outputs
    // agree.
    auto b = RunTool({"simulate", "--level", "4", "--seed", "11", "--check"});
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines.front().find("\"event\": \"arrange\""), std::string::npos);
    // A search backwards that may only start at position 0 is a test of the line's beginning.
    EXPECT_EQ(lines.back().rfind("{\"t\": ", 0), 0u);
    EXPECT_NE(lines.back().find("\"event\": \"end\""), std::string::npos);
    // Both runs used --check, and the word must not appear anywhere in the output.
    EXPECT_EQ(a.out.find("invariant"), std::string::npos);
    // A tool that ignored its seed would pass the comparison above; a different seed has to give
    // different lines.
    auto other = RunTool({"simulate", "--level", "4", "--seed", "12"});
    EXPECT_NE(other.out, a.out);
}

TEST(SimulateCommand, ABattleSpeedPlaysTheSameCombatSooner) {
    // Two or three steps of the same frame time per drawn frame: the same events at the same game times. Only
    // the end line may come a step or two later, since the tool looks for the end between drawn frames.
    auto events = [](const std::string& out) {
        auto lines = Lines(out);
        if (!lines.empty()) {
            // Built once and kept, as the lambda runs for every output. The two alternatives match
            // the time with its frame and the seconds with their frames.
            static const std::regex kWhen(
                R"("t": [0-9.]+, "frame": [0-9]+, |"seconds": [0-9.]+, "frames": [0-9]+, )");
            // Only the last line loses its times. The rest of it, the result included, and every
            // earlier line with its times must match exactly.
            lines.back() = std::regex_replace(lines.back(), kWhen, "");
        }
        return lines;
    };
    // The run at normal speed is the reference for both faster runs of its level, so only the
    // speed differs within a comparison.
    for (const char* level : {"0", "6", "13"}) {
        auto normal = RunTool({"simulate", "--level", level, "--seed", "3"});
        ASSERT_EQ(normal.code, 0) << normal.err;
        for (const char* speed : {"2", "3"}) {
            auto fast = RunTool({"simulate", "--level", level, "--seed", "3", "--speed", speed});
            ASSERT_EQ(fast.code, 0) << fast.err;
            EXPECT_EQ(events(fast.out), events(normal.out)) << "level " << level << " at speed " << speed;
        }
    }
    // One past the highest speed. Exit code 2 marks refused arguments, while 1 is a run that ended
    // without a result.
    auto bad = RunTool({"simulate", "--level", "0", "--seed", "3", "--speed", "4"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--speed must be 1, 2 or 3"), std::string::npos) << bad.err;
}

TEST(SimulateCommand, ExtraFeaturesShowInTheActions) {
    // Covers both forms of the argument: a name with a level and a name alone.
    auto run = RunTool({"simulate", "--level", "2", "--seed", "5", "--feature", "ManaShield=2", "--feature",
                        "DisasterEcho", "--dt", "0.05"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\"feature\": \"ManaShield\", \"caster\": \"Fighter\""), std::string::npos);
    // The action line alone shows only that the shield was cast; this one shows that the spell was
    // really added.
    EXPECT_NE(run.out.find("\"name\": \"ManaShield\", \"change\": \"added\""), std::string::npos);
}

TEST(SimulateCommand, ManualPicksTakeTheNamedTarget) {
    // The process number in the name keeps test processes that run side by side from sharing a
    // file.
    auto file = std::filesystem::temp_directory_path() /
                ("gridfighter_picks_test_" + std::to_string(getpid()) + ".txt");
    // The unnamed stream is closed at the end of this statement, so the lines are on disk before
    // the tool starts.
    std::ofstream(file) << "Monster#2\nMonster#1\n";
    auto run =
        RunTool({"simulate", "--level", "3", "--seed", "42", "--manual-picks", file.string(), "--check"});
    // Removed before the first assertion, because a failing ASSERT leaves the test at once and
    // would leave the file behind.
    std::filesystem::remove(file);
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> picks;
    for (auto& l : Lines(run.out))
        if (l.find("\"event\": \"pick\"") != std::string::npos) picks.push_back(l);
    // Two picks come from the file, so a third is needed to see what happens when its lines run
    // out.
    ASSERT_GE(picks.size(), 3u);
    EXPECT_NE(picks[0].find("\"target\": \"Monster#2\""), std::string::npos) << picks[0];
    EXPECT_NE(picks[1].find("\"target\": \"Monster#1\""), std::string::npos) << picks[1];
    // The name is left open after the hash sign: which monster comes first depends on who is still
    // alive.
    EXPECT_NE(picks[2].find("\"target\": \"Monster#"), std::string::npos) << "then the first enemy";
}

TEST(SimulateCommand, BadArgumentsAreRefusedWithAMessage) {
    // A folder, a pipe that nobody writes to and a file past the size limit, beside the devices.
    auto dir = std::filesystem::temp_directory_path() / ("gridfighter_bad_picks_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto fifo = dir / "fifo";
    // Opening a pipe for reading normally waits for a writer. The tool has to refuse it by its
    // kind, or the test would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto large = dir / "large.txt";
    // Two mebibytes on a single line, to go past the size limit.
    std::ofstream(large) << std::string(2 * 1024 * 1024, 'x');
    // The message is only a part of the expected error text, so the wording around it may change.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The frame times try both ends of the range and values that slip past a careless comparison:
    // nan compares false with everything, and 1e-50 is above zero as a double but too small for a
    // float. The endless devices would never finish if they were read.
    for (const Case& c : std::vector<Case>{
             {{"simulate", "--seed", "1"}, "--level is required"},
             {{"simulate", "--level", "21", "--seed", "1"}, "--level must be"},
             {{"simulate", "--level", "1"}, "--seed is required"},
             {{"simulate", "--level", "1", "--seed", "1", "--dt", "0"}, "--dt must be"},
             {{"simulate", "--level", "1", "--seed", "1", "--feature", "Attack=9"}, "--feature level"},
             {{"simulate", "--level", "1", "--seed", "1", "--dt", "1e-8"}, "--dt must be"},
             {{"simulate", "--level", "1", "--seed", "1", "--dt", "1e-50"}, "--dt must be"},
             {{"simulate", "--level", "1", "--seed", "1", "--dt", "nan"}, "--dt must be"},
             {{"simulate", "--level", "1", "--seed", "1", "--dt", "6"}, "--dt must be"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", "/nonexistent/picks"},
              "the picks file \"/nonexistent/picks\" does not exist"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", "/dev/zero"},
              "the picks file \"/dev/zero\" is not a regular file"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", "/dev/urandom"},
              "the picks file \"/dev/urandom\" is not a regular file"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", dir.string()},
              "is a folder, not a file"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", fifo.string()},
              "is not a regular file"},
             {{"simulate", "--level", "1", "--seed", "1", "--manual-picks", large.string()}, "is too large"},
             {{"simulate", "--level", "1", "--seed", "1", "--bogus", "x"}, "unknown argument"},
         }) {
        auto run = RunTool(c.args);
        // These are EXPECTs, so one failing case does not hide the others and the folder is still
        // removed after the loop.
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    std::filesystem::remove_all(dir);
    // Exit code 1 instead of 2 shows that 0.0001 was accepted and the combat ran, for some 10,000
    // steps, until its limit.
    auto shortest =
        RunTool({"simulate", "--level", "0", "--seed", "1", "--dt", "0.0001", "--max-seconds", "1"});
    EXPECT_EQ(shortest.code, 1) << "the shortest frame time is taken (and a second is too short a combat)";
    // The name is looked up in the feature table, so this refusal is about content and not about
    // the form of the argument.
    auto unknown = RunTool({"simulate", "--level", "1", "--seed", "1", "--feature", "Teleport"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("no feature \"Teleport\""), std::string::npos);
}

TEST(SimulateCommand, TimeLimitEndsWithNoResult) {
    // Five seconds are too few to decide this level. The run still writes its end line, with the
    // result none, and the exit code tells scripts that nobody won.
    auto run = RunTool({"simulate", "--level", "19", "--seed", "3", "--max-seconds", "5"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("\"result\": \"none\""), std::string::npos);
}

}  // namespace
