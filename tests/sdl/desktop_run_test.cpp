// Runs of the real desktop program playing the demo scene: scripted touches and screenshots read back,
// the backdrop to the edges of windows of other shapes, saves that are new, kept, corrupt or cleared, and the
// exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "demo_scene.h"
#include "frontends/sdl/sdl_sound.h"
#include "platform/sqlite_settings_store.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;
using sdltest::Describe;
using sdltest::Near;
using sdltest::Shot;

// Nothing covers the backdrop where this colour is found, so the tests read it as the panel still
// hidden or the fader gone.
constexpr SDL_Color kBack{20, 30, 90, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 204, 0, 255};

// Googletest builds a new fixture for each test, so no two tests share a folder, while the runs
// inside one test do. The save left by one Demo call is therefore what the next call finds, and
// the tests about launches, fresh starts and a second game rely on that.
class DesktopRunTest : public ::testing::Test {
  protected:
    void SetUp() override { sdltest::MakeDemoAssets(dir_ / "assets"); }

    // Runs the demo program in the test's folder, so relative names such as "end.png" or
    // "progress.db" end up where the test reads them back. With frames of 0.01 s, "--quit-after
    // 0.5" is about 50 frames however fast the machine is. The caller's flags come after the
    // defaults, which lets a test name another save.
    sdltest::RunResult Demo(std::vector<std::string> args, const std::string& script = "",
                            std::map<std::string, std::string> env = {}) {
        // Without a script the flag is left out, so a test can pass a --touch-script of its own in
        // `args`.
        if (!script.empty()) {
            // The unnamed stream is closed at the end of this statement, so the script is complete
            // on disk before the program starts.
            std::ofstream(dir_ / "script.txt") << script;
            args.insert(args.end(), {"--touch-script", "script.txt"});
        }
        // emplace leaves an existing entry as it is: an assets folder given by the caller wins.
        env.emplace("GRIDFIGHTER_ASSETS", (dir_ / "assets").string());
        std::vector<std::string> all{"--save", "progress.db", "--fixed-dt", "0.01"};
        all.insert(all.end(), args.begin(), args.end());
        return sdltest::Run(GRIDFIGHTER_SDL_DEMO_BIN, all, env, dir_.path());
    }
    // Tells two failures apart: -1 when the save opens but has no such key, -2 when it does not
    // open. The store is a local, let go on return, because a save still held open would make the
    // next run play without saving.
    std::int32_t SavedInt(const char* key) {
        auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
        return opened.store ? opened.store->GetInt(key, -1) : -2;
    }

    sdltest::TempDir dir_;
};

TEST_F(DesktopRunTest, ScriptedTouchShowsThePanelAndTheShotShowsTheScene) {
    auto run = Demo({"--quit-after", "0.5", "--screenshot", "end.png"},
                    "at 0.1 screenshot before.png\n"
                    "at 0.2 touch-name PlayButton\n"
                    "at 0.3 screenshot after.png\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Shot before(dir_ / "before.png"), after(dir_ / "after.png"), end(dir_ / "end.png");
    ASSERT_TRUE(before.loaded() && after.loaded() && end.loaded());
    EXPECT_EQ(before.width(), 960);
    EXPECT_EQ(before.height(), 540);
    EXPECT_TRUE(Near(before.At(480, 180), kBack)) << Describe(before.At(480, 180));
    EXPECT_TRUE(Near(after.At(480, 180), kRed)) << Describe(after.At(480, 180));
    EXPECT_TRUE(Near(end.At(480, 180), kRed));
    EXPECT_TRUE(Near(end.At(480, 300), kGreen));
    EXPECT_TRUE(Near(end.At(160, 70), {250, 220, 0, 255}));  // the world sprite
    // Korean title drawn: ink where the text is, none in the empty band above it.
    EXPECT_GT(end.CountDiffering(330, 440, 300, 60, kBack), 1000);
    // The title is 48 px centred at y 470, so it lies at about 446 to 494, inside the first region
    // (440 to 500). This band covers 505 to 535.
    EXPECT_EQ(end.CountDiffering(330, 505, 300, 30, kBack), 0);
}

TEST_F(DesktopRunTest, ATouchOnALockedButtonDoesNothing) {
    // (800, 300) is the centre of both the button and the lock above it. A touch that got through
    // would show the panel, so the backdrop at (480, 180) is the proof that it did not.
    auto run = Demo({"--quit-after", "0.3", "--screenshot", "end.png"}, "at 0.1 touch 800 300\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    Shot end(dir_ / "end.png");
    EXPECT_TRUE(Near(end.At(480, 180), kBack)) << "the panel was shown: " << Describe(end.At(480, 180));
    EXPECT_TRUE(Near(end.At(800, 300), {128, 128, 128, 255}));

    // Touched by name, the lock takes the touch: the script says so and the run ends with 3.
    auto named =
        Demo({"--quit-after", "0.3"}, "at 0.1 touch-name LockedButton\nat 0.1 touch-name NoSuchNode\n");
    // A failed script line does not stop the script: both messages come from one run. The touch by
    // position above missed the button too, yet ended with 0, since it named no node that had to
    // take it.
    EXPECT_EQ(named.exit_code, 3);
    EXPECT_NE(named.err.find("line 1: 'LockedButton' did not take the touch"), std::string::npos)
        << named.err;
    EXPECT_NE(named.err.find("line 2: no active node named 'NoSuchNode'"), std::string::npos) << named.err;
}

TEST_F(DesktopRunTest, AnEffectFadesOutAndIsGone) {
    auto run = Demo({"--quit-after", "2.5"},
                    "at 0.2 screenshot a.png\nat 0.6 screenshot b.png\nat 1.0 screenshot c.png\n"
                    "at 2.4 screenshot gone.png\n");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // Above the highest channel value, so the first picture passes the "darker than the last"
    // check.
    float previous = 256;
    for (auto [file, t] : {std::pair{"a.png", 0.2f}, {"b.png", 0.6f}, {"c.png", 1.0f}}) {
        SDL_Color c = Shot(dir_ / file).At(120, 300);
        float alpha = 1 - 0.85f * t;
        // White blended over the backdrop's red of 20. At 0.2 s alpha is 0.83 and red about 215,
        // at 0.6 s 0.49 and 135, at 1.0 s 0.15 and 55. One frame changes red by about 2, so the
        // tolerance of 4 allows a shot some two frames early or late.
        EXPECT_NEAR(c.r, 255 * alpha + 20 * (1 - alpha), 4) << file << " " << Describe(c);
        EXPECT_LT(c.r, previous);
        previous = c.r;
    }
    EXPECT_TRUE(Near(Shot(dir_ / "gone.png").At(120, 300), kBack));
}

TEST_F(DesktopRunTest, TallAndWideWindowsShowTheBackdropToTheirEdges) {
    struct Case {
        const char* size;
        int w, h;
        int bar_x, bar_y;  // a window pixel beside or above the reference screen
    };
    // At 960x1080 the 960 x 540 reference screen fits at scale 1 and leaves 540 rows over, row 100
    // among those above it. At 1920x540 there are 960 columns over, column 100 among those on the
    // left. 480x270 has the same shape at half size, so there is no bar and -1 skips that check.
    for (const Case& c : {Case{"960x1080", 960, 1080, 480, 100}, Case{"1920x540", 1920, 540, 100, 270},
                          Case{"480x270", 480, 270, -1, -1}}) {
        SCOPED_TRACE(c.size);
        auto run = Demo({"--size", c.size, "--quit-after", "0.1", "--screenshot", "box.png"});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        Shot shot(dir_ / "box.png");
        ASSERT_EQ(shot.width(), c.w);
        ASSERT_EQ(shot.height(), c.h);
        if (c.bar_x >= 0) {
            EXPECT_TRUE(Near(shot.Pixel(c.bar_x, c.bar_y), kBack)) << Describe(shot.Pixel(c.bar_x, c.bar_y));
        }
        // At takes reference coordinates, y up, and Pixel above takes window pixels, so these
        // points stay the same for all three sizes.
        EXPECT_TRUE(Near(shot.At(480, 300), kGreen)) << Describe(shot.At(480, 300));
        EXPECT_TRUE(Near(shot.At(900, 200), kBack));
        EXPECT_TRUE(Near(shot.At(160, 70), {250, 220, 0, 255}));
    }
}

TEST_F(DesktopRunTest, ProgressIsKeptBetweenLaunchesAndClearedByFresh) {
    ASSERT_EQ(Demo({"--quit-after", "0.05"}).exit_code, 0);
    EXPECT_EQ(SavedInt(demo::kLaunchesKey), 1);
    ASSERT_EQ(Demo({"--quit-after", "0.05"}).exit_code, 0);
    EXPECT_EQ(SavedInt(demo::kLaunchesKey), 2);
    {
        // The inner block closes the store before the next launch, which would otherwise find the
        // save in use and leave it alone.
        auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
        opened.store->SetInt(frontends::AudioLevels::kMusicVolume, 30);
    }
    ASSERT_EQ(Demo({"--fresh", "--quit-after", "0.05"}).exit_code, 0);
    // 1 and not 3 or 0: the old count is cleared before this launch is counted.
    EXPECT_EQ(SavedInt(demo::kLaunchesKey), 1);
    // The player's volume is not progress: a fresh start keeps it.
    EXPECT_EQ(SavedInt(frontends::AudioLevels::kMusicVolume), 30);
}

TEST_F(DesktopRunTest, ACorruptSaveIsMovedAsideReportedAndTheGameStartsFresh) {
    // 4096 bytes of 'x' lack the header an SQLite database begins with, so the file exists but
    // cannot be read as one.
    std::ofstream(dir_ / "progress.db", std::ios::binary) << std::string(4096, 'x');
    auto run = Demo({"--quit-after", "0.5", "--screenshot", "banner.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << run.err;
    int aside = 0;
    for (auto& entry : fs::directory_iterator(dir_.path()))
        if (entry.path().filename().string().starts_with("progress.db.unreadable-")) ++aside;
    EXPECT_EQ(aside, 1);
    // A new save stands under the old name and has counted this launch.
    EXPECT_EQ(SavedInt(demo::kLaunchesKey), 1);
    // The banner: a dark strip across the top with light text on it.
    Shot shot(dir_ / "banner.png");
    EXPECT_TRUE(Near(shot.At(5, 535), {20, 22, 31, 255}, 8)) << Describe(shot.At(5, 535));
    // Text is counted against the strip's own pixel, so a shade slightly off the expected one does
    // not count as ink.
    EXPECT_GT(shot.CountDiffering(0, 500, 960, 40, shot.At(5, 535)), 200);
}

TEST_F(DesktopRunTest, ASaveThatCannotBeOpenedLeavesAGameThatIsNotSaved) {
    // A folder where the save should be: it is neither used nor moved, and the game plays on unsaved.
    fs::create_directories(dir_ / "folder");
    // This --save follows the one Demo puts first, and the later one has to win for the folder to
    // be tried at all.
    auto run = Demo({"--save", "folder", "--quit-after", "0.1"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("Progress will not be saved in this session."), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    for (auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("folder.unreadable")) << entry.path();
}

TEST_F(DesktopRunTest, ASecondGameOnTheSameSavePlaysWithoutSavingAndLeavesItAlone) {
    ASSERT_EQ(Demo({"--quit-after", "0.05"}).exit_code, 0);
    ASSERT_EQ(SavedInt(demo::kLaunchesKey), 1);
    {
        // This test holds the save open, as a game still running would.
        auto first = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
        ASSERT_TRUE(first.store) << first.notice;
        auto run = Demo({"--quit-after", "0.05"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find("is open in another game; this game plays without saving"), std::string::npos)
            << run.err;
        // Read through the store held since before the run, so the count is checked while the save
        // is still in use.
        EXPECT_EQ(first.store->GetInt(demo::kLaunchesKey, -1), 1) << "the second game wrote nothing";
    }
    ASSERT_EQ(Demo({"--quit-after", "0.05"}).exit_code, 0);
    // 2 and not 3, as the launch in between left no trace.
    EXPECT_EQ(SavedInt(demo::kLaunchesKey), 2) << "once the first game is gone, the save is played again";
}

TEST_F(DesktopRunTest, TheBackKeyQuitsAtOnce) {
    auto run = Demo({"--quit-after", "5", "--screenshot", "never.png"}, "at 0.2 key back\n");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The closing screenshot belongs to the end set by --quit-after, so its absence shows that the
    // key ended the run long before 5 s.
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));
}

TEST_F(DesktopRunTest, WhatIsMissingStopsStartUpWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        const char* script;
        int code;
        const char* message;
    };
    // Exit code 2 stands for a bad command line or touch script, 1 for a font or display that
    // cannot be had.
    const Case cases[] = {
        {{"--bogus"}, {}, "", 2, "gridfighter: unknown flag '--bogus'"},
        {{}, {}, "at x touch 1 2\n", 2, "touch script script.txt line 1: 'x' is not a moment in seconds"},
        {{"--touch-script", "nothing.txt"}, {}, "", 2, "the touch script \"nothing.txt\" does not exist"},
        {{"--touch-script", "/dev/zero"}, {}, "", 2, "the touch script \"/dev/zero\" is not a regular file"},
        {{"--touch-script", "."}, {}, "", 2, "the touch script \".\" is a folder, not a file"},
        {{"--touch-script", "fifo"}, {}, "", 2, "the touch script \"fifo\" is not a regular file"},
        {{},
         {{"GRIDFIGHTER_FONT", "no-such-font.ttf"}},
         "",
         1,
         "GRIDFIGHTER_FONT=no-such-font.ttf does not exist"},
        {{}, {{"SDL_VIDEODRIVER", "no-such-driver"}}, "", 1, "cannot open a window"},
    };
    // A pipe nobody writes to: opening it for reading would wait for ever.
    ASSERT_EQ(mkfifo((dir_.path() / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        // Ends a run soon if it starts in spite of the fault, so the test fails on its exit code
        // instead of hanging.
        args.insert(args.end(), {"--quit-after", "0.05"});
        auto run = Demo(args, c.script, c.env);
        EXPECT_EQ(run.exit_code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(DesktopRunTest, NoSoundDeviceMeansASilentGameWithOneWarning) {
    auto run = Demo({"--quit-after", "0.1"}, "", {{"SDL_AUDIODRIVER", "no-such-driver"}});
    // Unlike a missing display, which ends the program with 1, missing sound lets the game run on.
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("the game plays silently"), std::string::npos) << run.err;
}

// ALSA with a sound card that is not there (as on a machine without one) prints lines of its own while the
// device is looked for: only the game's one line reaches the terminal, and --verbose shows theirs.
TEST_F(DesktopRunTest, WithoutASoundCardTheAudioLibrariesKeepQuiet) {
    const std::map<std::string, std::string> no_card{{"SDL_AUDIODRIVER", "alsa"},
                                                     {"ALSA_CARD", "gridfighter-none"}};
    auto quiet = Demo({"--quit-after", "0.05"}, "", no_card);
    EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("ALSA lib"), std::string::npos) << quiet.err;
    // Counting line ends also catches output that does not carry the "ALSA lib" mark.
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;
    EXPECT_NE(quiet.err.find("the game plays silently"), std::string::npos) << quiet.err;

    auto verbose = Demo({"--quit-after", "0.05", "--verbose"}, "", no_card);
    // Shows that this set-up really makes ALSA print, without which the quiet run would prove
    // nothing.
    EXPECT_NE(verbose.err.find("ALSA lib"), std::string::npos) << verbose.err;
}

}  // namespace
