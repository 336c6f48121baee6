// Replays in the desktop program: `--replay FILE` watches a shared replay from the start, its "공유" button
// writes the replay to the player's folder of replays, and a damaged or foreign replay is told with its file
// and its reason and harms nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sqlite_settings_store.h"
#include "replay/Replay.h"
#include "replay/ReplayShelf.h"
#include "sdl_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReference = fs::path(GRIDFIGHTER_ASSETS_DIR).parent_path() / "tests/replay/reference";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

sdltest::RunResult Game(const fs::path& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--save", "progress.db", "--fixed-dt", "0.0166667"});
    return sdltest::Run(GRIDFIGHTER_BIN, args,
                        {{"GRIDFIGHTER_ASSETS", GRIDFIGHTER_ASSETS_DIR},
                         {"XDG_DATA_HOME", (dir / "data").string()},
                         {"SDL_VIDEODRIVER", "dummy"},
                         {"SDL_AUDIODRIVER", "dummy"}},
                        dir, 120);
}

TEST(DesktopReplays, AReplayFromTheCommandLineIsWatchedAndItsShareButtonWritesItToAFile) {
    sdltest::TempDir dir;
    const fs::path replay = kReference / "level7-features.gfr";
    std::ofstream(dir.path() / "script.txt") << "at 1 touch-name ReplayShareButton\n"
                                                "at 1.5 screenshot shared.png\n";
    auto run =
        Game(dir.path(), {"--replay", replay.string(), "--touch-script", "script.txt", "--quit-after", "2"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("cannot be played"), std::string::npos) << run.err;
    // Written whole, under the player's folder of replays, named after its level.
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(dir.path() / "data/gridfighter/replays"))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].filename().string().rfind("gridfighter-level7-", 0), 0u) << written[0];
    EXPECT_EQ(Read(written[0]), Read(replay));
    EXPECT_TRUE(fs::exists(dir.path() / "shared.png"));
}

TEST(DesktopReplays, ADamagedReplayIsToldWithItsFileAndNothingStarts) {
    sdltest::TempDir dir;
    std::string bytes = Read(kReference / "level0-seed1.gfr");
    std::ofstream(dir.path() / "cut.gfr", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir.path() / "notes.txt") << "not a replay\n";
    struct Case {
        std::string file;
        const char* reason;
    };
    for (const Case& c : {Case{"cut.gfr", "damaged"}, Case{"notes.txt", "not a replay"},
                          Case{"missing.gfr", "does not exist"}}) {
        auto run = Game(dir.path(), {"--replay", c.file, "--quit-after", "1"});
        EXPECT_EQ(run.exit_code, 2) << c.file;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir.path() / "progress.db")) << "no save was touched for " << c.file;
    }
}

// A replay file dropped on the running game's window opens it, as --replay does; a bad one is told with its
// file and reason while the game plays on.
TEST(DesktopReplays, AReplayDroppedOnTheWindowIsWatchedAndABadOneIsRefused) {
    sdltest::TempDir dir;
    const fs::path replay = kReference / "level7-features.gfr";
    std::ofstream(dir.path() / "notes.txt") << "not a replay\n";
    std::ofstream(dir.path() / "script.txt") << "at 0.5 drop notes.txt\n"
                                                "at 1 drop " +
                                                    replay.string() +
                                                    "\n"
                                                    "at 1.5 touch-name ReplayShareButton\n";
    auto run = Game(dir.path(), {"--touch-script", "script.txt", "--quit-after", "2"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("\"notes.txt\" cannot be played: it is not a replay"), std::string::npos)
        << run.err;
    // The good one plays: its share button is there to write it.
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(dir.path() / "data/gridfighter/replays"))
        written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(Read(written[0]), Read(replay));
}

// The desktop game keeps its records across a restart: the tutorial's combat (skipped), and a level's combat
// the game quit under, which the next start finds and keeps as left. A replay dropped on the window during
// that combat waits for it to end: the combat goes on.
TEST(DesktopReplays, RecordsAndACombatTheGameQuitUnderOutliveARestart) {
    sdltest::TempDir dir;
    std::ofstream(dir.path() / "script.txt") << "at 0.5 touch-name PlayButton\n"
                                                "at 1.2 touch-name OpeningOkButton\n"
                                                "at 2.5 touch-name TutorialSkipButton\n"
                                                "at 2.8 touch-name ConfirmYesButton\n"
                                                "at 3.5 touch-name LevelButton(Clone)\n"
                                                "at 4 drop " +
                                                    (kReference / "level7-features.gfr").string() +
                                                    "\n"
                                                    "at 4.5 touch-name ReplayShareButton\n";
    auto first = Game(dir.path(), {"--fresh", "--touch-script", "script.txt", "--quit-after", "6"});
    // The replay did not open over the combat: its share button is not there to touch.
    EXPECT_EQ(first.exit_code, 3) << first.err;
    EXPECT_NE(first.err.find("no active node named 'ReplayShareButton'"), std::string::npos) << first.err;
    auto second = Game(dir.path(), {"--quit-after", "0.5"});
    ASSERT_EQ(second.exit_code, 0) << second.err;

    auto opened = platform::SqliteSettingsStore::Open(dir.path() / "progress.db");
    ASSERT_TRUE(opened.store) << opened.notice;
    auto list = replay::ReplayShelf(*opened.store).List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].level, 0);
    EXPECT_EQ(list[0].outcome, replay::Outcome::Left);
    EXPECT_NEAR(static_cast<double>(list[0].milliseconds), 2500.0, 100.0) << "played to where the game quit";
    EXPECT_EQ(list[1].level, replay::KeptCombat::kTutorial);
    EXPECT_EQ(list[1].outcome, replay::Outcome::Left);
    EXPECT_EQ(replay::ReplayShelf(*opened.store).Totals(0).left, 1);
}

}  // namespace
