// gridfighter: the game on the desktop. The desktop front end opens the save, the window, the fonts and the
// sound, then plays the game's one scene until the back key (Escape) or the window is closed.
#include <iostream>

#ifdef GRIDFIGHTER_HAVE_SDL
#include "frontends/sdl/desktop_app.h"
#else
#include "frontends/headless/headless_frontend.h"
#endif

#if __has_include("scene/GameScene.h")
#include "scene/GameScene.h"
#define GRIDFIGHTER_HAVE_GAME_SCENE 1
#endif

#ifdef GRIDFIGHTER_HAVE_SDL
int main(int argc, char** argv) {
    frontends::DesktopGame game;
    game.required_texts = {"Monster", "Feature"};
    game.build = [](platform::Engine& engine, bool fresh) {
#ifdef GRIDFIGHTER_HAVE_GAME_SCENE
        scene::GameSceneOptions options;
        options.deleteAll = fresh;
        scene::BuildGameScene(engine, options);
#else
        (void)fresh;
        auto& root = engine.scene().CreateNode("Interface");
        root.AddComponent<platform::Canvas>();
        auto& text = root.AddChild("Notice").AddComponent<platform::Text>();
        text.node().set_local_position({480, 270, 0});
        text.size = {900, 80};
        text.text = "게임 장면을 준비하고 있습니다";
#endif
    };
    return frontends::DesktopMain(argc, argv, game);
}
#else
int main() {
    std::cout << "gridfighter: built without the desktop front end (install SDL2, SDL2_ttf, SDL2_image, "
                 "SDL2_mixer and fontconfig: scripts/deps.sh desktop); running the headless engine.\n";
    frontends::HeadlessFrontend frontend;
    frontend.engine().scene().Load();
    frontend.RunFor(1.0f);
    std::cout << "gridfighter: ran " << frontend.engine().scene().frame_count() << " frames.\n";
    return 0;
}
#endif
