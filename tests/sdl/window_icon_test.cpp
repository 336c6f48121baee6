// The game's window carries its icon from the assets: a start with it says nothing of it, and a start
// without it opens the window all the same and names the missing file once.
#include <gtest/gtest.h>

#include <filesystem>

#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

sdltest::RunResult StartWith(const fs::path& assets, const sdltest::TempDir& dir) {
    return sdltest::Run(GRIDFIGHTER_BIN,
                        {"--save", "progress.db", "--fixed-dt", "0.02", "--quit-after", "0.1"},
                        {{"GRIDFIGHTER_ASSETS", assets.string()}}, dir.path());
}

TEST(WindowIconTest, TheIconComesFromTheAssetsAndAMissingOneIsNamed) {
    sdltest::TempDir dir;
    auto with_icon = StartWith(GRIDFIGHTER_ASSETS_DIR, dir);
    EXPECT_EQ(with_icon.exit_code, 0) << with_icon.err;
    EXPECT_EQ(with_icon.err.find("icon"), std::string::npos) << with_icon.err;

    // The same assets but the desktop folder.
    fs::create_directories(dir.path() / "assets");
    for (const auto& entry : fs::directory_iterator(GRIDFIGHTER_ASSETS_DIR))
        if (entry.path().filename() != "Desktop")
            fs::create_symlink(entry.path(), dir.path() / "assets" / entry.path().filename());
    auto without = StartWith(dir.path() / "assets", dir);
    EXPECT_EQ(without.exit_code, 0) << without.err;
    EXPECT_NE(without.err.find("gridfighter: the window's icon Desktop/Icon.png is not in the assets\n"),
              std::string::npos)
        << without.err;
}

}  // namespace
