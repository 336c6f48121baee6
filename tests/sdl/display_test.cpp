// The desktop program and its display: no display means a message and exit code 1 unless a driver that
// draws into memory was asked for; without vsync the loop keeps to about 60 frames a second; F11 goes full
// screen and back to the window's size; the keyboard's and gamepad's focus presses buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "sdl_test_support.h"

namespace {

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override { sdltest::MakeDemoAssets(dir_ / "assets"); }

    sdltest::RunResult Demo(std::vector<std::string> args, std::map<std::string, std::string> env) {
        env.emplace("GRIDFIGHTER_ASSETS", (dir_ / "assets").string());
        std::vector<std::string> all{"--save", "progress.db"};
        all.insert(all.end(), args.begin(), args.end());
        return sdltest::Run(GRIDFIGHTER_SDL_DEMO_BIN, all, env, dir_.path());
    }
    // The demo under a touch script, in frames of 0.01 s. `x_server`: in a window of an Xvfb of its own.
    sdltest::RunResult Scripted(const std::string& script, double quit_after, bool x_server = false,
                                std::vector<std::string> extra = {}) {
        std::ofstream(dir_ / "script.txt") << script;
        std::vector<std::string> args{
            "--save",         "progress.db", "--fixed-dt",   "0.01",
            "--touch-script", "script.txt",  "--quit-after", std::to_string(quit_after)};
        args.insert(args.end(), extra.begin(), extra.end());
        std::map<std::string, std::string> env{{"GRIDFIGHTER_ASSETS", (dir_ / "assets").string()}};
        if (!x_server) return sdltest::Run(GRIDFIGHTER_SDL_DEMO_BIN, args, env, dir_.path());
        env["SDL_VIDEODRIVER"] = "x11";
        // SDL's X11 start-up goes through libdbus, which keeps a buffer to the end; in the sanitizer build
        // the leak check would report it as ours.
        std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
        env["LSAN_OPTIONS"] = "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0";
        args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x1024x24", GRIDFIGHTER_SDL_DEMO_BIN});
        return sdltest::Run(kXvfbRun, args, env, dir_.path());
    }

    static constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";

    sdltest::TempDir dir_;
};

TEST_F(DisplayTest, NoDisplayStopsWithAMessageUnlessAHeadlessDriverWasAskedFor) {
    // An empty value removes the variable: SDL would fall back to its offscreen driver by itself.
    auto run =
        Demo({"--quit-after", "0.1", "--fixed-dt", "0.01"},
             {{"SDL_VIDEODRIVER", ""}, {"SDL_RENDER_DRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(
        run.err.find("gridfighter: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not "
                     "set); to run without a display on purpose, set SDL_VIDEODRIVER=dummy"),
        std::string::npos)
        << run.err;

    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        auto asked = Demo({"--quit-after", "0.1", "--fixed-dt", "0.01"},
                          {{"SDL_VIDEODRIVER", driver}, {"SDL_RENDER_DRIVER", ""}, {"DISPLAY", ""}});
        EXPECT_EQ(asked.exit_code, 0) << asked.err;
    }
}

TEST_F(DisplayTest, WithoutVsyncTheLoopKeepsToAboutSixtyFramesASecond) {
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        // Real frame times (no --fixed-dt): two seconds of game time take two seconds.
        auto run =
            Demo({"--quit-after", "2", "--stats"}, {{"SDL_VIDEODRIVER", driver}, {"SDL_RENDER_DRIVER", ""}});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.err, m, std::regex(R"(frames a second ([0-9.]+))"))) << run.err;
        double rate = std::stod(m[1]);
        // A loose range: a busy machine may lose frames, but no driver may spin at thousands a second.
        EXPECT_GT(rate, 30);
        EXPECT_LT(rate, 75);
        ASSERT_TRUE(std::regex_search(run.err, m, std::regex(R"(peak memory ([0-9.]+) MB)"))) << run.err;
        EXPECT_LT(std::stod(m[1]), 200) << "the offscreen driver's frames must not pile up";
    }
}

TEST_F(DisplayTest, F11GoesFullScreenAndTheSecondComesBackAtTheWindowsSize) {
    struct Case {
        bool x_server;
        std::vector<std::string> flags;
        int full_w, full_h, w, h;
    };
    const Case cases[] = {
        {false, {}, 1024, 768, 960, 540},  // the dummy driver's screen is 1024 x 768
        {false, {"--size", "800x450"}, 1024, 768, 800, 450},
        {false, {"--fullscreen", "--size", "800x450"}, 1024, 768, 800, 450},  // opened full screen
        {true, {"--size", "1000x700"}, 1280, 1024, 1000, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.x_server ? "Xvfb" : "dummy") << " " << testing::PrintToString(c.flags));
        if (c.x_server && !std::filesystem::exists(kXvfbRun)) {
            ADD_FAILURE() << "no xvfb-run: scripts/deps.sh test installs Debian's xvfb package";
            continue;
        }
        bool opened_full = c.flags.size() == 3;
        auto run = Scripted(
            "at 0.1 screenshot first.png\nat 0.2 key f11\nat 0.5 screenshot second.png\n"
            "at 0.6 key f11\nat 0.9 screenshot third.png\n",
            1.0, c.x_server, c.flags);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        sdltest::Shot first(dir_ / "first.png"), second(dir_ / "second.png"), third(dir_ / "third.png");
        ASSERT_TRUE(first.loaded() && second.loaded() && third.loaded());
        const sdltest::Shot& full = opened_full ? first : second;
        const sdltest::Shot& windowed = opened_full ? second : first;
        EXPECT_EQ(full.width(), c.full_w);
        EXPECT_EQ(full.height(), c.full_h);
        EXPECT_EQ(windowed.width(), c.w);
        EXPECT_EQ(windowed.height(), c.h);
        EXPECT_EQ(third.width(), first.width()) << "a second F11 undoes the first";
        EXPECT_EQ(third.height(), first.height());
        // The whole screen is seen, letterboxed, not a part of it zoomed: the play button at its place, the
        // backdrop in the corners of the reference screen.
        for (const sdltest::Shot* shot : {&full, &windowed}) {
            EXPECT_TRUE(sdltest::Near(shot->At(480, 300), SDL_Color{0, 204, 0, 255}))
                << sdltest::Describe(shot->At(480, 300));
            EXPECT_TRUE(sdltest::Near(shot->At(5, 535), SDL_Color{20, 30, 90, 255}))
                << sdltest::Describe(shot->At(5, 535));
        }
    }
}

TEST_F(DisplayTest, ArrowsAndEnterOrTheGamepadPressTheFocusedButton) {
    struct Case {
        const char* move;
        const char* press;
    };
    // The demo's only button that takes a touch is the play button (the other lies under its lock).
    const Case cases[] = {{"key right", "key enter"}, {"pad down", "pad a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        auto run = Scripted(std::string("at 0.1 ") + c.press + "\n" +  // a hidden focus only shows itself
                                "at 0.2 " + c.move + "\n" +            // nothing else that way: it stays
                                "at 0.3 screenshot focused.png\n"
                                "at 0.4 " +
                                c.press + "\n" + "at 0.5 screenshot pressed.png\n",
                            0.6);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        sdltest::Shot focused(dir_ / "focused.png"), pressed(dir_ / "pressed.png");
        ASSERT_TRUE(focused.loaded() && pressed.loaded());
        const SDL_Color ring{115, 242, 255, 255};
        // The ring's corners around the play button (200 x 80 at (480, 300)): the upper left one along the
        // top and down the left side, but not the middle of a side; and the panel not shown yet.
        EXPECT_TRUE(sdltest::Near(focused.At(385, 254), ring, 12)) << sdltest::Describe(focused.At(385, 254));
        EXPECT_TRUE(sdltest::Near(focused.At(374, 265), ring, 12)) << sdltest::Describe(focused.At(374, 265));
        EXPECT_FALSE(sdltest::Near(focused.At(480, 254), ring, 40)) << sdltest::Describe(focused.At(480, 254));
        EXPECT_FALSE(sdltest::Near(focused.At(480, 180), SDL_Color{255, 0, 0, 255}));
        // Pressed: the panel shows.
        EXPECT_TRUE(sdltest::Near(pressed.At(480, 180), SDL_Color{255, 0, 0, 255}))
            << sdltest::Describe(pressed.At(480, 180));
    }
}

}  // namespace
