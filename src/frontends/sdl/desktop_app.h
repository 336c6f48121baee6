// The desktop program: opens the save, the window, the fonts and the sound, builds the scene and plays it
// until the back key, the window's close button or --quit-after.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontends/sdl/desktop_options.h"
#include "platform/engine.h"

struct SDL_Renderer;

namespace frontends {

struct DesktopGame {
    // Text resources that must be in the assets folder for the game to start (the tables).
    std::vector<std::string> required_texts;
    // The assets folder (empty: the engine's default), and what to say when the tables are not in it and no
    // GRIDFIGHTER_ASSETS named it (empty: a generic message).
    std::filesystem::path assets;
    std::string assets_missing;
    // The window's icon (a picture resource, like "Desktop/Icon"; empty: none), and its class (the name a
    // desktop shell matches with the menu entry's StartupWMClass and file name; empty: SDL's default).
    std::string window_icon;
    std::string window_class;
    // Builds the scene into the engine; `fresh` asks it to clear the saved progress at start-up.
    std::function<void(platform::Engine&, bool fresh)> build;
};

// Runs the game; returns the process exit code: 0 after a normal quit, 1 when something it needs is missing
// (assets, a font, a window), 2 for a bad touch script, 3 when a scripted action could not be done.
int RunDesktop(const DesktopOptions& options, const DesktopGame& game);

// Parses the command line and runs the game (the whole of a desktop main()).
int DesktopMain(int argc, char** argv, const DesktopGame& game);

// Saves what the renderer has drawn so far (before it is presented) as a PNG. Returns the error, or "".
std::string SaveScreenshot(SDL_Renderer* renderer, const std::string& file);

}  // namespace frontends
