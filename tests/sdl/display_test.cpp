// The desktop program and its display: no display means a message and exit code 1 unless a driver that
// draws into memory was asked for; without vsync the loop keeps to about 60 frames a second.
#include <gtest/gtest.h>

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

}  // namespace
