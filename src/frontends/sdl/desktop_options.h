// The desktop program's command line: where progress is saved, how the window opens, and the switches that
// make a run scripted and repeatable (a fixed frame time, a seed, a touch script, screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace frontends {

struct DesktopOptions {
    std::optional<std::filesystem::path> save;  // default: game_files::DefaultSavePath()
    bool fresh = false;                         // clear the saved progress when the game starts
    std::optional<std::int64_t> seed;           // start-up seed instead of the clock
    bool fullscreen = false;
    int width = 960;
    int height = 540;
    std::optional<std::filesystem::path> screenshot;  // taken at --quit-after
    std::optional<double> quit_after;                 // seconds of frame time
    std::optional<std::filesystem::path> touch_script;
    // A replay to watch once the game has started.
    std::optional<std::filesystem::path> replay;
    std::optional<float> fixed_dt;  // seconds per frame instead of the measured time
    bool verbose = false;           // the game's debug log lines go to stderr
    bool stats = false;             // timing and memory figures on stderr at exit
    double stats_after = 0;         // CPU time per frame counts the frames after this much game time
};

struct ParsedArgs {
    DesktopOptions options;
    // -1: go on and run the game. Otherwise exit with this code after printing `output` (stdout for 0,
    // stderr for anything else).
    int exit_code = -1;
    std::string output;
};

// Parses the arguments after the program name. Flags take their value as the next argument or after '='.
ParsedArgs ParseDesktopArgs(const std::vector<std::string>& args);

std::string DesktopUsage();

}  // namespace frontends
