// The real game in windows of other shapes than 16:9, under an X server of its own: a window wider than the
// backdrops and a 4:3 one. The title, the map and a combat reach every edge of the window in the colours of
// their pictures' own edges, while the buttons stay where the reference screen puts them.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "frame/SavedProgress.h"
#include "frontends/sdl/letterbox.h"
#include "platform/sqlite_settings_store.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using sdltest::AssetPicture;
using sdltest::Describe;
using sdltest::Shot;

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

int Apart(SDL_Color a, SDL_Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Every edge of the window shows the backdrop: nothing black or empty, and where the window reaches past
// the picture (above and below, or beside it), the colour of the picture's edge at that place along it.
void ExpectEdgesShow(const Shot& shot, const std::string& picture_path, const std::string& label) {
    SCOPED_TRACE(label);
    AssetPicture picture(picture_path);
    ASSERT_TRUE(picture.loaded()) << picture_path;
    const int w = shot.width(), h = shot.height();
    const SDL_Color clear{0x15, 0x17, 0x1d, 255};
    for (float f : {0.01f, 0.25f, 0.5f, 0.75f, 0.99f}) {
        int x = static_cast<int>(f * static_cast<float>(w - 1)),
            y = static_cast<int>(f * static_cast<float>(h - 1));
        for (SDL_Color c : {shot.Pixel(0, y), shot.Pixel(w - 1, y), shot.Pixel(x, 0), shot.Pixel(x, h - 1)}) {
            EXPECT_GT(c.r + c.g + c.b, 30) << "black at an edge: " << Describe(c);
            EXPECT_GT(Apart(c, clear), 4) << "the empty window at an edge: " << Describe(c);
        }
    }
    // The picture's place: 1280 x 540 reference pixels around the reference screen.
    auto box = frontends::Letterbox::For(w, h);
    auto r = box.ToWindow(platform::Rect{-160, 0, 1280, 540});
    const float k = static_cast<float>(picture.width()) / r.w;  // picture pixels per window pixel
    const int strip = picture.height() / 25;                    // about the outer 20 of its 540 rows
    int checked = 0;
    for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        if (r.y >= 4) {  // above and below
            float wx =
                std::max(0.0f, r.x) + f * (std::min(static_cast<float>(w), r.x + r.w) - std::max(0.0f, r.x));
            int px = static_cast<int>((wx - r.x) * k);
            EXPECT_LE(Apart(shot.Pixel(static_cast<int>(wx), 1), picture.Mean(px - 12, 0, 24, strip)), 40)
                << "above, at " << wx;
            EXPECT_LE(Apart(shot.Pixel(static_cast<int>(wx), h - 2),
                            picture.Mean(px - 12, picture.height() - strip, 24, strip)),
                      40)
                << "below, at " << wx;
            checked += 2;
        }
        if (r.x >= 4) {  // beside
            float wy = r.y + f * r.h;
            int py = static_cast<int>((wy - r.y) * k);
            EXPECT_LE(Apart(shot.Pixel(1, static_cast<int>(wy)), picture.Mean(0, py - 12, strip, 24)), 40)
                << "left, at " << wy;
            EXPECT_LE(Apart(shot.Pixel(w - 2, static_cast<int>(wy)),
                            picture.Mean(picture.width() - strip, py - 12, strip, 24)),
                      40)
                << "right, at " << wy;
            checked += 2;
        }
    }
    EXPECT_GT(checked, 0) << "the window should reach past the picture somewhere";
}

class WindowEdgesTest : public ::testing::TestWithParam<const char*> {
  protected:
    sdltest::TempDir dir_;
};

TEST_P(WindowEdgesTest, TheTitleTheMapAndACombatReachEveryEdge) {
    if (!fs::exists(kXvfbRun))
        GTEST_SKIP() << "no xvfb-run: scripts/deps.sh test installs Debian's xvfb package";
    {
        auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
        opened.store->SetString(SavedProgress::kOpeningShowed, "True");
    }
    std::ofstream(dir_ / "script.txt") << "at 0.3 screenshot title.png\n"
                                          "at 0.4 touch-name PlayButton\n"
                                          "at 1.0 screenshot map.png\n"
                                          "at 1.1 touch-name LevelButton(Clone)\n"
                                          "at 1.8 screenshot combat.png\n";
    std::map<std::string, std::string> env{{"GRIDFIGHTER_ASSETS", GRIDFIGHTER_ASSETS_DIR},
                                           {"SDL_VIDEODRIVER", "x11"}};
    // SDL's X11 start-up goes through libdbus, which keeps a buffer to the end; in the sanitizer build the
    // leak check would report it as ours.
    std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
    env["LSAN_OPTIONS"] = "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0";
    auto run = sdltest::Run(kXvfbRun,
                            {"-a", "-s", "-screen 0 2048x1024x24", GRIDFIGHTER_BIN, "--save", "progress.db",
                             "--seed", "3", "--fixed-dt", "0.0166667", "--size", GetParam(), "--touch-script",
                             "script.txt", "--quit-after", "2.0"},
                            env, dir_.path(), 120);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Shot title(dir_ / "title.png"), map(dir_ / "map.png"), combat(dir_ / "combat.png");
    ASSERT_TRUE(title.loaded() && map.loaded() && combat.loaded());
    ExpectEdgesShow(title, "Image/Background/Title", "title");
    ExpectEdgesShow(map, "Image/Map/Background", "map");
    ExpectEdgesShow(combat, "Image/Background/Combat", "combat");
    // The interface stays on the reference screen: the play button where it is laid out (its centre at
    // (280, 250), the orange of the button's face).
    SDL_Color play = title.At(280, 240);
    EXPECT_GT(play.r, 200) << Describe(play);
    EXPECT_LT(play.b, 120) << Describe(play);
}

// Wider than the backdrops (3.3:1) and a 4:3 screen.
INSTANTIATE_TEST_SUITE_P(Shapes, WindowEdgesTest, ::testing::Values("1800x540", "1024x768"));

}  // namespace
