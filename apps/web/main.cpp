// gridfighter in the browser: the same game as on the desktop, with the web front end.
//
// Initialization: the front end (canvas, input, sound, storage) and the one scene; main loop: one frame per
// animation frame of the browser. The page never ends the program, so everything lives on the heap.
#include <emscripten.h>

#include "frontends/web/demo_scene.h"
#include "frontends/web/web_frontend.h"
#include "scene/GameScene.h"

// clang-format off
EM_JS(int, gf_demo_requested, (), { return GFWeb.demoRequested(); });
// clang-format on

int main() {
    auto* frontend = new frontends::web::WebFrontend();
    if (gf_demo_requested())
        frontends::web::BuildDemoScene(frontend->engine());
    else
        scene::BuildGameScene(frontend->engine(), scene::GameSceneOptions{});
    frontend->Run();
}
