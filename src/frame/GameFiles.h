// Where the game finds its assets and keeps its save. The engine takes both as parameters; the choice is
// the game's, made here for every front end, the tool and the tests.
#pragma once

#include <filesystem>

namespace game_files {

// The assets folder: $GRIDFIGHTER_ASSETS when set, else the first of assets/ and ../assets/ (from the working
// folder) and the source tree's assets/ that holds the monster table, else the source tree's.
std::filesystem::path AssetsRoot();

// The save: $XDG_DATA_HOME/gridfighter/progress.db, else ~/.local/share/gridfighter/progress.db.
std::filesystem::path DefaultSavePath();

}  // namespace game_files
