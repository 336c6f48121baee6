// The keys the player chooses, in the real game on the desktop: chosen on the menu's key screen, a key then
// does its new action; one another action has is refused; a stored key that is no key is told on stderr and
// the default stays.
#include <gtest/gtest.h>

#include <fstream>

#include "frame/SavedProgress.h"
#include "platform/sqlite_settings_store.h"
#include "sdl_test_support.h"

namespace {

class KeysRunTest : public ::testing::Test {
  protected:
    sdltest::RunResult Play(const std::string& script, double until,
                            const std::map<std::string, std::string>& stored = {}) {
        {
            auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
            opened.store->SetString(SavedProgress::kOpeningShowed, "True");
            for (const auto& [key, value] : stored) opened.store->SetString(key, value);
        }
        std::ofstream(dir_ / "script.txt") << script;
        return sdltest::Run(GRIDFIGHTER_BIN,
                            {"--save", "progress.db", "--seed", "3", "--fixed-dt", "0.0166667",
                             "--touch-script", "script.txt", "--quit-after", std::to_string(until)},
                            {{"GRIDFIGHTER_ASSETS", GRIDFIGHTER_ASSETS_DIR}}, dir_.path(), 120);
    }
    std::string Stored(const char* key) {
        auto opened = platform::SqliteSettingsStore::Open(dir_ / "progress.db");
        return opened.store ? opened.store->GetString(key, "(none)") : "(no store)";
    }

    sdltest::TempDir dir_;
};

TEST_F(KeysRunTest, AKeyChosenOnTheKeyScreenDoesItsActionAndAKeyInUseIsRefused) {
    // The pause row (the second) takes Q; the battle speed row (the third) is refused Q; out of the menu, Q
    // pauses the combat (its pause screen's "계속하기" is there to touch).
    auto run = Play(
        "at 0.3 touch-name PlayButton\n"
        "at 0.7 touch-name LevelButton(Clone)\n"
        "at 1.1 touch-name MenuButton\n"
        "at 1.5 touch-name MenuKeysButton\n"
        "at 1.9 touch-name KeyRow1\n"
        "at 2.1 key q\n"
        "at 2.3 touch-name KeyRow2\n"
        "at 2.5 key q\n"
        "at 2.7 touch-name KeysBackButton\n"
        "at 3.1 touch-name MenuResumeButton\n"
        "at 3.5 key q\n"
        "at 3.9 touch-name ResumeButton\n",
        4.2);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Stored("keys.pause"), "Q");
    EXPECT_EQ(Stored("keys.speed"), "") << "refused, so the speed keeps S";
}

TEST_F(KeysRunTest, AStoredKeyThatIsNoKeyIsToldAndTheDefaultStays) {
    auto run = Play("at 0.1 touch-name PlayButton\n", 0.3, {{"keys.menu", "NoSuchKey"}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("the key 'NoSuchKey' kept for 'menu' is no key; its default keys are used"),
              std::string::npos)
        << run.err;
}

}  // namespace
