// gridfighter-tools csv: a table file printed as JSON with typed cells, and the messages for a bad FILE.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so that the tool runs with the
// test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 when the tool could not be started or was ended by a signal, so it cannot
// be mistaken for the 0 or 2 the tests expect.
struct ToolRun {
    int exit_code = -1;
    std::string out, err;
};

// Binary mode keeps every byte as written, which the exact comparisons need. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool with `args` (no shell), its output and errors caught in files.
ToolRun RunTool(const std::vector<std::string>& args) {
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("gridfighter-csv-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string out_file = (dir / "out").string(), err_file = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these files as its descriptors 1 and 2 before the tool starts. Unlike a
    // pipe, a file cannot fill up and block the tool while the test waits for it to end.
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv_strings = {GRIDFIGHTER_TOOLS_BIN};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    // These pointers lead into argv_strings, which therefore must not grow once they are taken.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    ToolRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The output is complete only after the tool has ended, so the wait comes before the files
        // are read, and their directory is removed last.
        waitpid(pid, &status, 0);
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(out_file);
    run.err = ReadAll(err_file);
    fs::remove_all(dir);
    return run;
}

const fs::path kFixtures = fs::path(GRIDFIGHTER_TEST_DATA) / "fixtures";

TEST(CsvCommand, PrintsTypedCellsAsJson) {
    ToolRun run = RunTool({"csv", (kFixtures / "tricky.csv").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The whole output is compared. 2147483648 is one more than a 32-bit integer holds and so
    // prints as a float, while -7 stays an int; doubled quotes inside a text remain doubled.
    EXPECT_EQ(
        run.out,
        "[\n"
        "  {\"Name\": {\"text\": \"say \\\"\\\"hi\"}, \"Note\": {\"text\": \"a, b\"}, \"Value\": {\"float\": "
        "1000}},\n"
        "  {\"Name\": {\"text\": \"고블린\"}, \"Note\": {\"text\": \"C:dir\"}, \"Value\": {\"float\": "
        "2147483648}},\n"
        "  {\"Name\": {\"text\": \"tab\\there\"}, \"Note\": {\"text\": \"quote\\\"\\\" inside\"}, \"Value\": "
        "{\"float\": 0.1}},\n"
        "  {\"Name\": {\"text\": \"\\ufffdbad\\u0001\"}, \"Note\": {\"text\": \"\"}, \"Value\": {\"int\": "
        "-7}}\n"
        "]\n");
}

TEST(CsvCommand, ShortRowsLeaveColumnsOutAndAnEmptyTableIsAnEmptyArray) {
    ToolRun run = RunTool({"csv", (kFixtures / "bad" / "Monster.csv").string()});
    EXPECT_EQ(run.exit_code, 0);
    // Only this one line is looked for, so the fixture's other rows are free to differ.
    EXPECT_NE(run.out.find("  {\"HP\": {\"int\": 36}, \"TypeName\": {\"text\": \"Spider\"}},\n"),
              std::string::npos)
        << run.out;
    ToolRun empty = RunTool({"csv", (kFixtures / "header-only.csv").string()});
    EXPECT_EQ(empty.exit_code, 0);
    EXPECT_EQ(empty.out, "[]\n");
}

TEST(CsvCommand, BadFileIsNamedWithExitCode2) {
    struct Case {
        std::string file, message;
    };
    const std::string missing = (kFixtures / "no-such-table.csv").string();
    // A missing path and a directory each get their own message on the error stream, with nothing
    // printed as output.
    for (const Case& c : {Case{missing, "gridfighter-tools csv: no such file \"" + missing + "\"\n"},
                          Case{kFixtures.string(),
                               "gridfighter-tools csv: \"" + kFixtures.string() + "\" is not a file\n"}}) {
        ToolRun run = RunTool({"csv", c.file});
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
    // Leaving FILE out gives the same exit code as a bad one, while asking for help counts as
    // success and prints to the normal output.
    EXPECT_EQ(RunTool({"csv"}).exit_code, 2);
    ToolRun help = RunTool({"csv", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with("usage: gridfighter-tools csv FILE\n")) << help.out;
}

}  // namespace
