// What an install adds names the game as the build does: the menu entry and the metainfo carry the app id
// the window takes as its class, the metainfo's licence and screenshots are the game's own, and the manual
// pages carry the version.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path();
const fs::path kMade = GRIDFIGHTER_PACKAGING_BUILD_DIR;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG's size, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
    std::string head = ReadFile(file).substr(0, 24);
    if (head.size() < 24) return {0, 0};
    auto word = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
        return static_cast<int>(v);
    };
    return {word(16), word(20)};
}

TEST(InstallFilesTest, TheMenuEntryAndTheWindowShareTheAppId) {
    const std::string entry = ReadFile(kMade / (GRIDFIGHTER_APP_ID ".desktop"));
    ASSERT_FALSE(entry.empty()) << "no menu entry made in " << kMade;
    EXPECT_NE(entry.find("\nIcon=" GRIDFIGHTER_APP_ID "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nStartupWMClass=" GRIDFIGHTER_APP_ID "\n"), std::string::npos) << entry;
}

TEST(InstallFilesTest, TheMetainfoNamesTheLicencesTheHomePageAndTheGamesOwnScreenshots) {
    const std::string info = ReadFile(kMade / (GRIDFIGHTER_APP_ID ".metainfo.xml"));
    ASSERT_FALSE(info.empty()) << "no metainfo made in " << kMade;
    EXPECT_NE(info.find("<id>" GRIDFIGHTER_APP_ID "</id>"), std::string::npos);
    EXPECT_NE(info.find("<project_license>MIT AND CC-BY-4.0</project_license>"), std::string::npos);
    EXPECT_NE(info.find("<url type=\"homepage\">" GRIDFIGHTER_HOMEPAGE "</url>"), std::string::npos);
    // Each screenshot is a picture the game made (docs/images/), published under its own name and size.
    const std::regex image(
        R"re(<image type="source" width="(\d+)" height="(\d+)">([^<]*)/([^/<]+)</image>)re");
    int shots = 0;
    for (auto it = std::sregex_iterator(info.begin(), info.end(), image); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        ++shots;
        EXPECT_EQ(m[3].str(), GRIDFIGHTER_SCREENSHOTS_URL);
        const fs::path picture = kSource / "docs" / "images" / m[4].str();
        ASSERT_TRUE(fs::exists(picture)) << picture;
        EXPECT_EQ(PngSize(picture), std::make_pair(std::stoi(m[1]), std::stoi(m[2]))) << picture;
    }
    EXPECT_GE(shots, 2) << info;
}

TEST(InstallFilesTest, TheManualPagesCarryTheVersionAndADate) {
    for (const char* page : {"gridfighter.6", "gridfighter-tools.6"}) {
        const std::string text = ReadFile(kMade / page);
        const std::string title = text.substr(0, text.find('\n'));
        EXPECT_TRUE(std::regex_search(
            title, std::regex(R"(^\.TH \S+ 6 "\d{4}-\d{2}-\d{2}" "gridfighter )" +
                              std::regex_replace(GRIDFIGHTER_VERSION, std::regex(R"(\.)"), R"(\.)") + "\"")))
            << page << ": " << title;
        EXPECT_EQ(text.find('@'), std::string::npos) << page << " has a value left unset";
    }
}

}  // namespace
