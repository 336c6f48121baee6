// The engine's two questions about places, answered for whatever application asks: which folder holds a
// file, and where a user's data file goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/resources.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;

TEST(Places, FindRootTakesTheFirstFolderThatHoldsTheProbe) {
    // The process id in the name keeps two runs at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("gf-places-" + std::to_string(::getpid()));
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    fs::create_directories(dir / "c");
    std::ofstream(dir / "b" / "Table.csv") << "x\n";
    std::ofstream(dir / "c" / "Table.csv") << "x\n";
    fs::create_directories(dir / "a" / "Table.csv");  // a folder of that name is not the file
    // Candidates are tried in the given order: a is passed over because its Table.csv is a folder,
    // the empty path yields nothing, and b wins over c although both hold the file.
    EXPECT_EQ(platform::FileResources::FindRoot({dir / "a", "", dir / "b", dir / "c"}, "Table.csv"),
              dir / "b");
    EXPECT_EQ(platform::FileResources::FindRoot({dir / "a"}, "Table.csv"), std::nullopt);
    fs::remove_all(dir);
}

TEST(Places, UserDataFileFollowsAnAbsoluteXdgDataHomeElseHome) {
    // The values are copied into strings because the pointers from getenv may stop being valid
    // once setenv changes the environment.
    std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(platform::UserDataFile("app", "save.db"), fs::path("/data/app/save.db"));
    ::setenv("XDG_DATA_HOME", "relative", 1);
    // A relative value counts as not set, so the path falls back to .local/share under HOME.
    EXPECT_EQ(platform::UserDataFile("app", "save.db"), fs::path("/home/player/.local/share/app/save.db"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::UserDataFile("app", "save.db"), fs::path("/home/player/.local/share/app/save.db"));
    // Unset and empty were both saved as an empty string, so either one is put back as unset.
    if (xdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
