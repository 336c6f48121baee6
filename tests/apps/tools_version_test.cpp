// gridfighter-tools --version, and its manual page naming every command the tool has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/tool_runner.h"

namespace {

using testing_tools::RunTool;

TEST(ToolsVersionTest, VersionPrintsTheGamesVersion) {
    auto run = RunTool({"--version"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "gridfighter-tools " GRIDFIGHTER_VERSION "\n");
}

TEST(ToolsVersionTest, TheManualPageNamesEveryCommand) {
    auto help = RunTool({"--help"});
    ASSERT_EQ(help.code, 0) << help.err;
    std::ifstream in(std::filesystem::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / "packaging" /
                     "gridfighter-tools.6.in");
    std::ostringstream page;
    page << in.rdbuf();
    bool in_commands = false;
    int commands = 0;
    for (const std::string& line : testing_tools::Lines(help.out)) {
        if (line == "commands:") {
            in_commands = true;
            continue;
        }
        // Blank lines before the first command are skipped; the first one after a command ends the
        // list, so later help sections are not taken for commands.
        if (!in_commands || line.empty()) {
            if (commands) break;
            continue;
        }
        // Skips the two-column indent and stops at the next space: "  play  text" finds the space
        // at 6 and takes 4 characters, "play".
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        ++commands;
        // The space after the name keeps "play" from being satisfied by an entry for "play-all".
        bool named = page.str().find("\n.BI " + name + " ") != std::string::npos ||
                     page.str().find("\n.BI \"" + name + " ") != std::string::npos;
        EXPECT_TRUE(named) << name << " is not in the manual page";
    }
    // Without this, help that lists no commands would pass unchecked.
    EXPECT_GT(commands, 0) << help.out;
}

}  // namespace
