// How the game words what it tells the player about its save file: the settings store's own notices are the
// engine's and neutral, and the game's programs open the save with these words instead.
#pragma once

#include "platform/sqlite_settings_store.h"

namespace SavedProgress {

inline constexpr platform::SqliteSettingsStore::Wording kSaveFileWording{
    .name = "Saved progress",
    .read_only = "its progress is shown and nothing is saved",
    .open_elsewhere = "is open in another game",
    .without_writing = "this game plays without saving",
    .started_anew = "a new save was started",
};

}  // namespace SavedProgress
