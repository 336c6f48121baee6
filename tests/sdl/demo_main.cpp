// The desktop front end playing the demo scene, for the front end's own tests.
#include "demo_scene.h"
#include "frontends/sdl/desktop_app.h"

int main(int argc, char** argv) {
    frontends::DesktopGame game;
    game.build = demo::BuildDemoScene;
    return frontends::DesktopMain(argc, argv, game);
}
