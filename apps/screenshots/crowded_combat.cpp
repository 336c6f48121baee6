// Draws a combat with every one of the 15 squares taken (the Fighter and fourteen monsters) into a PNG, so
// that the gauges of a crowded field can be judged by eye. Not something the game itself arranges (a level
// has at most nine monsters); scripts/make_screenshots.sh runs it.
//
//   gridfighter-crowded-screenshot OUT.png [SECONDS]
//
// Needs: SDL2 (a window of the dummy video driver and its software renderer), SDL2_image (the PNG),
// SDL2_ttf with a Hangul font (the texts), the game's scene and assets.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontends/sdl/desktop_app.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/text_cache.h"
#include "scene/CrowdedField.h"
#include "scene/GameScene.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.png [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const float seconds = argc == 3 ? std::strtof(argv[2], nullptr) : 2.5f;
    setenv("SDL_VIDEODRIVER", "dummy", 0);

    // Initialization
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("crowded", 0, 0, 960, 540, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    int code = 0;
    {
        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        platform::Engine engine(std::move(services));
        engine.clock().set_now_ticks([] { return 7; });
        engine.log().set_recording(false);
        engine.random().Seed(12);
        frontends::TextCache texts(renderer);
        if (std::string error = texts.OpenFonts(frontends::FindHangulFont()); !error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        frontends::PictureCache pictures(renderer, engine.resources());
        frontends::Painter painter(renderer, pictures, texts);
        std::vector<platform::DrawItem> items;
        const frontends::Letterbox box = frontends::Letterbox::For(960, 540);
        scene::BuildGameScene(engine);
        engine.Frame(1.0f / 60.0f);  // the grid and the Fighter

        // Every square taken, all with hit points to outlast the picture.
        scene::CrowdTheField(1000);

        // Main loop
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int n = 0; n <= frames; ++n) {
            engine.Frame(1.0f / 60.0f);
            platform::BuildDrawList(engine.scene(), engine.camera(), items);
            painter.Draw(items, box);
            if (n == frames) {
                if (std::string error = frontends::SaveScreenshot(renderer, out); !error.empty()) {
                    std::fprintf(stderr, "%s\n", error.c_str());
                    code = 1;
                }
            }
            SDL_RenderPresent(renderer);
            painter.EndFrame();
        }
    }

    // De-Initialization
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return code;
}
