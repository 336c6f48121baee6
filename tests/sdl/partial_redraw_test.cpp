// Drawing only what changed gives the same pixels as drawing the whole frame: the game played from the title
// through the map into a combat, each frame painted both ways into two software renderers.
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "frame/SavedProgress.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/text_cache.h"
#include "platform/view.h"
#include "scene/GameScene.h"

namespace {

// One software renderer with its caches and painter, drawing into a surface of its own.
struct Canvas {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<frontends::TextCache> texts;
    std::unique_ptr<frontends::PictureCache> pictures;
    std::unique_ptr<frontends::Painter> painter;

    Canvas(int w, int h, platform::Resources& resources) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        texts = std::make_unique<frontends::TextCache>(renderer);
        EXPECT_EQ(texts->OpenFonts(frontends::FindHangulFont()), "");
        pictures = std::make_unique<frontends::PictureCache>(renderer, resources);
        painter = std::make_unique<frontends::Painter>(renderer, *pictures, *texts);
    }
    ~Canvas() {
        painter.reset();
        pictures.reset();
        texts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// How many pixels differ by more than `tolerance` in some channel.
int Differing(const SDL_Surface* a, const SDL_Surface* b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = reinterpret_cast<const Uint8*>(a->pixels) + y * a->pitch;
        auto* pb = reinterpret_cast<const Uint8*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(pa[x + c] - pb[x + c]) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// An odd window size near 16:9, whose regions' edges fall between reference pixels; a 4:3 one and one wider
// than the backdrops, where the backdrop goes on to the window's edges beyond the reference screen.
class PartialRedrawTest : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PartialRedrawTest, DrawingOnlyTheChangesShowsWhatDrawingEverythingShows) {
    ASSERT_EQ(TTF_Init(), 0);
    IMG_Init(IMG_INIT_PNG);
    {
        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        platform::Engine engine(std::move(services));
        engine.clock().set_now_ticks([] { return 7; });
        engine.log().set_recording(false);
        engine.settings().SetString(SavedProgress::kOpeningShowed, "True");
        scene::BuildGameScene(engine);
        engine.scene().Load();

        const auto [w, h] = GetParam();
        auto box = frontends::Letterbox::For(w, h);
        // `parts` starts its regions from a picture of the still part of the list; `plain` draws every item.
        Canvas parts(w, h, engine.resources()), plain(w, h, engine.resources()),
            whole(w, h, engine.resources());
        platform::ScreenChanges changes;
        std::vector<platform::DrawItem> items;
        int partial_frames = 0, compared = 0, from_still = 0;
        for (int frame = 0; frame < 60 * 12; ++frame) {
            auto touch = [&](const char* name) {
                platform::Node* node = platform::FindActiveNode(engine.scene(), name);
                ASSERT_TRUE(node) << name;
                EXPECT_TRUE(platform::TouchNodeCentre(engine.scene(), engine.camera(), *node)) << name;
            };
            if (frame == 20) touch("PlayButton");
            if (frame == 40) touch("LevelButton(Clone)");  // the map, then the first level's combat
            engine.Tick(1.0f / 60);
            platform::BuildDrawList(engine.scene(), engine.camera(), items);
            if (changes.Update(items)) {
                if (changes.whole_screen()) {
                    parts.painter->Draw(items, box);
                    plain.painter->Draw(items, box);
                } else {
                    parts.painter->DrawRegions(items, box, changes.regions(), changes.first_change());
                    plain.painter->DrawRegions(items, box, changes.regions());
                    ++partial_frames;
                    if (parts.painter->still_items() > 0) ++from_still;
                }
            }
            whole.painter->Draw(items, box);
            if (frame % 20 == 19) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                // Scaled pictures cut at a region's edge may sample their neighbours a little differently.
                EXPECT_LT(Differing(parts.surface, whole.surface, 40), 20);
                EXPECT_LT(Differing(plain.surface, whole.surface, 40), 20);
                EXPECT_EQ(Differing(parts.surface, plain.surface, 0), 0)
                    << "the still part is drawn as it was";
                ++compared;
            }
            parts.painter->EndFrame();
            plain.painter->EndFrame();
            whole.painter->EndFrame();
        }
        EXPECT_GT(partial_frames, 300) << "the combat should be drawn in parts";
        EXPECT_GT(from_still, partial_frames / 2) << "the combat's regions should start from its still part";
        EXPECT_EQ(compared, 36);
    }
    TTF_Quit();
}

INSTANTIATE_TEST_SUITE_P(Windows, PartialRedrawTest,
                         ::testing::Values(std::pair{1111, 625}, std::pair{1024, 768}, std::pair{1800, 540}));

}  // namespace
