// Start-up stops with a clear message when a table is missing or holds a bad cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/Monster.h"
#include "data/TableError.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "scene/GameScene.h"

namespace {

namespace fs = std::filesystem;

// Builds the game scene from a temporary folder of tables and checks the message of the TableError
// that comes out. Each test first fills the folder, then calls StartAndCatch(), which returns the
// message. Monster::data and Feature::data are static and outlive a test, so they are reset before
// it, or tables loaded earlier could hide the damaged ones.
class StartupTablesTest : public ::testing::Test {
  protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("gf-tables-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(root);
        Monster::data.Reset();
        Feature::data.Reset();
    }
    void TearDown() override {
        // The next test reads the game's own tables again.
        Monster::data.Reset();
        Feature::data.Reset();
        fs::remove_all(root);
    }
    std::string StartAndCatch() {
        frontends::HeadlessFrontend::Options options;
        options.resources = std::make_unique<platform::FileResources>(root);
        frontends::HeadlessFrontend frontend(std::move(options));
        try {
            scene::BuildGameScene(frontend.engine());
        } catch (const data::TableError& e) {
            return e.what();
        }
        // Reached when nothing was thrown; the searches in an empty message then find nothing and
        // the test fails.
        return "";
    }
};

TEST_F(StartupTablesTest, AMissingTableNamesItsResource) {
    fs::copy_file(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Feature.csv", root / "Feature.csv");
    std::string message = StartAndCatch();
    EXPECT_NE(message.find("\"Monster\""), std::string::npos) << message;
    EXPECT_NE(message.find("Monster.csv"), std::string::npos) << message;
}

TEST_F(StartupTablesTest, ABadCellNamesTableRowAndColumn) {
    fs::copy_file(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Feature.csv", root / "Feature.csv");
    std::ifstream in(fs::path(GRIDFIGHTER_ASSETS_DIR) / "Monster.csv");
    std::ofstream out(root / "Monster.csv");
    std::string line;
    for (int n = 0; std::getline(in, line); ++n) {
        if (n == 3) line = "Bat,박쥐,many,2,40";
        out << line << "\n";
    }
    // Flushes the table to disk; start-up could otherwise read a file that is still partly in the
    // buffer.
    out.close();
    std::string message = StartAndCatch();
    EXPECT_NE(message.find("Monster.csv row 2"), std::string::npos) << message;
    EXPECT_NE(message.find("\"HP\""), std::string::npos) << message;
    EXPECT_NE(message.find("many"), std::string::npos) << message;
}

}  // namespace
