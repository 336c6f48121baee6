// Where the programs find the game's data: installed beside the program, in the source tree, in the
// configured install folder, or where GRIDFIGHTER_ASSETS says.
#include "data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test works in its own folder tree under the system's temporary directory, with the process
// id in its name so that test processes running at once do not share it. What a test leaves out of
// the tree is as important as what it puts in, since the lookup is judged by which places hold
// tables.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("gf-data-folder-" + std::to_string(::getpid()));
        // A run that ended before TearDown may have left a tree under the same process id, and its
        // tables would change the result.
        fs::remove_all(root_);
        fs::create_directories(root_ / "usr/games");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Monster.csv is what makes a folder count as holding the tables; a bare folder is passed
    // over.
    fs::path WithTables(const fs::path& folder) {
        fs::create_directories(root_ / folder);
        std::ofstream(root_ / folder / "Monster.csv") << "TypeName,HP\nRat,5\n";
        return root_ / folder;
    }
    // Only paths are set here and nothing is created. The program at usr/games/gridfighter makes
    // usr/share/games/gridfighter the place beside it.
    apps::DataPlaces Places() {
        apps::DataPlaces places;
        places.program = root_ / "usr/games/gridfighter";
        places.installed = root_ / "opt/share/games/gridfighter";
        places.source = root_ / "src/assets";
        return places;
    }

    fs::path root_;
};

TEST_F(DataFolderTest, TakesTheFirstPlaceThatHoldsTheTables) {
    struct Case {
        const char* name;
        std::vector<const char*> with_tables;
        const char* expected;
    };
    const Case cases[] = {
        {"installed beside the program wins",
         {"usr/share/games/gridfighter", "src/assets"},
         "usr/share/games/gridfighter"},
        {"then the source tree, over an older install",
         {"opt/share/games/gridfighter", "src/assets"},
         "src/assets"},
        {"then the configured install folder",
         {"opt/share/games/gridfighter"},
         "opt/share/games/gridfighter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one tree, so the tables of the case before must go: those the first case
        // puts in usr/share would win the second one too.
        fs::remove_all(root_ / "usr/share");
        fs::remove_all(root_ / "opt");
        fs::remove_all(root_ / "src");
        for (const char* folder : c.with_tables) WithTables(folder);
        apps::DataFolder data = apps::FindDataFolder(Places());
        // Path equality compares the spelling and does not resolve "..", so the expected path is
        // put in normal form.
        EXPECT_EQ(data.folder, (root_ / c.expected).lexically_normal());
        EXPECT_TRUE(data.problem.empty());
        EXPECT_FALSE(data.from_environment);
    }
}

TEST_F(DataFolderTest, TheEnvironmentIsTakenAsItIs) {
    WithTables("usr/share/games/gridfighter");
    apps::DataPlaces places = Places();
    // This folder is never created, yet it must win over the tables beside the program: the
    // variable's value is not checked for tables.
    places.environment = (root_ / "elsewhere").string();
    apps::DataFolder data = apps::FindDataFolder(places);
    EXPECT_EQ(data.folder, root_ / "elsewhere");
    EXPECT_TRUE(data.from_environment);
}

TEST_F(DataFolderTest, NoDataNamesEveryPlaceLookedIn) {
    fs::create_directories(root_ / "usr/share/games/gridfighter");  // a folder without tables does not count
    apps::DataFolder data = apps::FindDataFolder(Places());
    EXPECT_TRUE(data.folder.empty());
    ASSERT_EQ(data.looked.size(), 3u);
    for (const char* place : {"usr/share/games/gridfighter", "src/assets", "opt/share/games/gridfighter"})
        EXPECT_NE(data.problem.find((root_ / place).string()), std::string::npos) << data.problem;
    EXPECT_NE(data.problem.find("GRIDFIGHTER_ASSETS"), std::string::npos) << data.problem;
}

TEST_F(DataFolderTest, APackagedBuildDoesNotLookIntoTheSourceTree) {
    apps::DataPlaces places = Places();
    places.source.clear();
    places.installed = root_ / "usr/share/games/gridfighter";  // the same as beside the program: looked once
    apps::DataFolder data = apps::FindDataFolder(places);
    // No place holds tables, so the search runs through all of them: the empty source is left out
    // and the two equal places count once, leaving one entry.
    EXPECT_EQ(data.looked, std::vector<fs::path>{(root_ / "usr/share/games/gridfighter").lexically_normal()});
}

}  // namespace
