// Reading a small input file named on a command line: what is refused, and that nothing waits or grows.
#include "platform/input_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Builds a folder with one example of each kind of path, then runs a table through ReadInputFile
// with a limit of 100 bytes. An empty result means the text was read; otherwise the result is a
// message that starts with the quoted path and holds the expected problem.
TEST(InputFileTest, AFileIsReadWholeAndAnythingElseIsNamedWithItsProblem) {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("gridfighter_input_file_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "at 1 key back\n";
    std::ofstream(dir / "empty.txt");
    // One byte over the limit, the smallest size that must be refused.
    std::ofstream(dir / "large.txt") << std::string(101, 'x');
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "script.txt", dir / "link.txt");

    struct Case {
        fs::path file;
        const char* problem;  // empty: read
        const char* text;
    };
    const Case cases[] = {
        {dir / "script.txt", "", "at 1 key back\n"},
        {dir / "empty.txt", "", ""},
        {dir / "link.txt", "", "at 1 key back\n"},
        {dir / "missing.txt", "does not exist", ""},
        {dir, "is a folder, not a file", ""},
        {dir / "fifo", "is not a regular file", ""},
        {"/dev/zero", "is not a regular file", ""},
        {"/dev/urandom", "is not a regular file", ""},
        {dir / "large.txt", "is too large (101 bytes; at most 100)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string text;
        std::string problem = platform::ReadInputFile(c.file, text, 100);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // check.
            EXPECT_EQ(problem.rfind("\"" + c.file.string() + "\"", 0), 0u) << "names the file: " << problem;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
