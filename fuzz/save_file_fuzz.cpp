// Fuzzes the save: arbitrary bytes as the save file are opened (set aside, read-only, or a save), every key
// of the game's progress is read from what opened, and a game step is written to it. Whatever the file holds,
// opening returns, a file set aside keeps the player's bytes, and nothing crashes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/SavedProgress.h"
#include "platform/sqlite_settings_store.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition) std::abort();
}

const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("gridfighter-save-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

// The keys the game reads at start-up and on the map, as it reads them.
void ReadProgress(const platform::SettingsStore& save) {
    volatile std::int64_t sum = 0;
    for (const char* key : {SavedProgress::kFighterLevel, SavedProgress::kFighterAttackDamage,
                            SavedProgress::kFighterHpMaxBase, SavedProgress::kFighterHp})
        sum = sum + save.GetInt(key, 0);
    for (int row = 0; row < 32; ++row)
        sum = sum + save.GetInt(SavedProgress::FeatureLevelKey(row), SavedProgress::kFeatureLevelMissing);
    for (int level = 0; level < 21; ++level)
        sum = sum + static_cast<std::int64_t>(
                        save.GetString(SavedProgress::LevelStateKey(level), SavedProgress::kLocked).size());
    sum = sum + static_cast<std::int64_t>(save.GetString(SavedProgress::kOpeningShowed, "False").size());
    (void)save.HasKey(SavedProgress::kFighterLevel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Folder() / "progress.db";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Folder(), ec)) fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    auto opened = platform::SqliteSettingsStore::Open(file);
    if (!opened.set_aside.empty()) {
        // The player's bytes are kept as they were.
        Require(fs::file_size(opened.set_aside, ec) == size);
    }
    platform::SettingsStore* save =
        opened.store ? static_cast<platform::SettingsStore*>(opened.store.get()) : opened.snapshot.get();
    if (!save) {
        Require(!opened.notice.empty());
        return 0;
    }
    ReadProgress(*save);
    {
        platform::SettingsBatch step(*save);
        save->SetInt(SavedProgress::kFighterLevel, 7);
        save->SetString(SavedProgress::LevelStateKey(0), SavedProgress::kCleared);
    }
    ReadProgress(*save);
    return 0;
}
