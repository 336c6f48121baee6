/*
 * Gathers the places where the game's tables may lie, then picks the first that holds Monster.csv.
 * ThisProgramsPlaces reads the environment, the process and the build's macros into a DataPlaces;
 * FindDataFolder works from that struct alone, so it can be run on made-up places. A folder from
 * the environment ends the search at once and unchecked, while finding nothing is reported as text
 * in the result.
 */
#include "data_folder.h"

#include <cstdlib>
#include <system_error>

#ifndef GRIDFIGHTER_INSTALLED_DATA
#define GRIDFIGHTER_INSTALLED_DATA ""
#endif
#ifndef GRIDFIGHTER_SOURCE_DATA
#define GRIDFIGHTER_SOURCE_DATA ""
#endif

namespace apps {

DataPlaces ThisProgramsPlaces(const char* argv0) {
    DataPlaces places;
    // A variable set to an empty text counts as unset, so the other places are still searched.
    if (const char* env = std::getenv("GRIDFIGHTER_ASSETS"); env && *env) places.environment = env;
    std::error_code ec;
    places.program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // absolute() resolves against the current folder, so this must run before the program changes
    // it.
    if (ec && argv0 && *argv0) places.program = std::filesystem::absolute(argv0, ec);
    places.installed = GRIDFIGHTER_INSTALLED_DATA;
    places.source = GRIDFIGHTER_SOURCE_DATA;
    return places;
}

DataFolder FindDataFolder(const DataPlaces& places) {
    DataFolder result;
    if (places.environment) {
        result.folder = *places.environment;
        result.looked.push_back(result.folder);
        result.from_environment = true;
        return result;
    }
    std::vector<std::filesystem::path> candidates;
    // The installed layout, wherever the prefix is: <prefix>/games/gridfighter and
    // <prefix>/share/games/gridfighter/.
    if (!places.program.empty())
        candidates.push_back(places.program.parent_path().parent_path() / "share" / "games" / "gridfighter");
    // A program run from its build folder reads the source tree's data, even when an older install sits in
    // the configured install folder.
    if (!places.source.empty()) candidates.push_back(places.source);
    if (!places.installed.empty()) candidates.push_back(places.installed);

    for (const auto& candidate : candidates) {
        // Normalizing works on the text alone: /usr/bin/../share and /usr/share count as one
        // place, but two routes through a symbolic link stay two.
        std::filesystem::path clean = candidate.lexically_normal();
        bool seen = false;
        for (const auto& before : result.looked) seen = seen || before == clean;
        if (seen) continue;
        result.looked.push_back(clean);
        std::error_code ec;
        // With the error code, a folder that cannot be examined counts as not holding the table
        // instead of throwing.
        if (std::filesystem::is_regular_file(clean / "Monster.csv", ec)) {
            result.folder = clean;
            return result;
        }
    }
    result.problem = "game data not found (looked for Monster.csv in ";
    for (std::size_t i = 0; i < result.looked.size(); ++i)
        result.problem += (i ? ", " : "") + result.looked[i].string();
    if (result.looked.empty()) result.problem += "no place";
    result.problem += "): reinstall the game, or set GRIDFIGHTER_ASSETS to its assets folder";
    return result;
}

}  // namespace apps
