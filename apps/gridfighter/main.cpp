// gridfighter: the game on the desktop. The desktop front end opens the save, the window, the fonts and the
// sound, then plays the game's one scene until the back key (Escape) or the window is closed.
#include <iostream>

#include "scene/GameScene.h"

#ifdef GRIDFIGHTER_HAVE_SDL
#include "data_folder.h"
#include "frontends/sdl/desktop_app.h"

int main(int argc, char** argv) {
    frontends::DesktopGame game;
    game.required_texts = {"Monster", "Feature"};
    game.window_icon = "Desktop/Icon";  // the menu entry's picture (tools/desktop/make_icons.py)
    game.window_class = GRIDFIGHTER_APP_ID;
    apps::DataFolder data = apps::FindDataFolder(apps::ThisProgramsPlaces(argv[0]));
    // With no place holding the tables, the first one is checked so that the problem is reported.
    game.assets = !data.folder.empty() || data.looked.empty() ? data.folder : data.looked.front();
    game.assets_missing = data.problem;
    game.build = [](platform::Engine& engine, bool fresh) {
        scene::GameSceneOptions options;
        options.deleteAll = fresh;
        scene::BuildGameScene(engine, options);
    };
    return frontends::DesktopMain(argc, argv, game);
}
#else
#include "frontends/headless/headless_frontend.h"

int main() {
    std::cout << "gridfighter: built without the desktop front end (install SDL2, SDL2_ttf, SDL2_image, "
                 "SDL2_mixer and fontconfig: scripts/deps.sh desktop); running the headless engine.\n";
    frontends::HeadlessFrontend frontend;
    scene::BuildGameScene(frontend.engine());
    frontend.RunFor(1.0f);
    std::cout << "gridfighter: ran " << frontend.engine().scene().frame_count() << " frames.\n";
    return 0;
}
#endif
