// Where the game's data (the tables, pictures and sounds) is: the folder named by GRIDFIGHTER_ASSETS, else
// the installed place beside the program (`<prefix>/games/gridfighter` reads
// `<prefix>/share/games/gridfighter`), else the source tree's assets/ of a build that was not made for a
// package, else the install folder the build was configured for. Both programs (the game and the designer's
// tool) look the same way.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apps {

// The places to look in, in order; empty ones are skipped.
struct DataPlaces {
    std::optional<std::string> environment;  // the value of GRIDFIGHTER_ASSETS, when set and not empty
    std::filesystem::path program;           // the running program's file
    std::filesystem::path installed;         // the configured install data folder
    std::filesystem::path source;            // the source tree's assets/ (empty in a packaged build)
};

struct DataFolder {
    std::filesystem::path folder;               // the folder to read; empty when none holds the tables
    std::vector<std::filesystem::path> looked;  // every place tried, in order
    bool from_environment = false;
    // What to tell the player when no place held the tables ("" when one did).
    std::string problem;
};

// The places of this program: the environment, /proc/self/exe (argv0 when that cannot be read), and the
// folders the build was configured with.
DataPlaces ThisProgramsPlaces(const char* argv0);

// The first place holding the game's monster table; a folder named by the environment is taken as it is (the
// caller reports what is missing in it).
DataFolder FindDataFolder(const DataPlaces& places);

}  // namespace apps
