/*
 * Chooses the folder the game reads its assets from and the path of its save.
 */
#include "frame/GameFiles.h"

#include <cstdlib>

#include "platform/resources.h"
#include "platform/settings_store.h"

#ifndef GRIDFIGHTER_SOURCE_ASSETS
#define GRIDFIGHTER_SOURCE_ASSETS ""
#endif

namespace game_files {

std::filesystem::path AssetsRoot() {
    // A variable set to empty text counts as unset; any other value is used as given, without
    // looking for Monster.csv in it.
    if (const char* env = std::getenv("GRIDFIGHTER_ASSETS"); env && *env) return env;
    auto found = platform::FileResources::FindRoot(
        {"assets", "../assets", std::filesystem::path(GRIDFIGHTER_SOURCE_ASSETS)}, "Monster.csv");
    return found ? *found : std::filesystem::path(GRIDFIGHTER_SOURCE_ASSETS);
}

std::filesystem::path DefaultSavePath() {
    return platform::UserDataFile("gridfighter", "progress.db");
}

}  // namespace game_files
