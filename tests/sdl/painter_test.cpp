// Drawing the demo scene's draw list into a software renderer: pictures tinted, plain and blended rectangles,
// bars scaled by their node, text aligned in its rectangle, and only the backdrop beside the reference
// screen.
#include "frontends/sdl/painter.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "demo_scene.h"
#include "sdl_test_support.h"

// Counts the allocations made while `g_counting` is set: this test program's own operator new and delete,
// every plain form of them on malloc and free, so that they always pair up (the sanitizer checks that). GCC's
// check of matching pairs cannot see that they belong together once inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

namespace {
void* CountedAllocation(std::size_t size) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

using sdltest::Describe;
using sdltest::Near;

class PainterTest : public ::testing::Test {
  protected:
    void Paint(int w, int h, float seconds = 0.0f) {
        ASSERT_EQ(TTF_Init(), 0);
        IMG_Init(IMG_INIT_PNG);
        sdltest::MakeDemoAssets(dir_.path());
        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(dir_.path());
        engine_ = std::make_unique<platform::Engine>(std::move(services));
        demo::BuildDemoScene(*engine_, false);
        engine_->scene().Load();
        engine_->Frame(1.0f / 60);
        while (engine_->clock().time_since_load() < seconds) engine_->Frame(1.0f / 60);

        target_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        texts_ = std::make_unique<frontends::TextCache>(renderer_);
        ASSERT_EQ(texts_->OpenFonts(frontends::FindHangulFont()), "");
        pictures_ = std::make_unique<frontends::PictureCache>(renderer_, engine_->resources());
        painter_ = std::make_unique<frontends::Painter>(renderer_, *pictures_, *texts_);
        platform::BuildDrawList(engine_->scene(), engine_->camera(), items_);
        painter_->Draw(items_, frontends::Letterbox::For(w, h));
        SDL_RenderPresent(renderer_);
        IMG_SavePNG(target_, (dir_ / "painted.png").c_str());
        shot_ = std::make_unique<sdltest::Shot>(dir_ / "painted.png");
        ASSERT_TRUE(shot_->loaded());
    }
    void TearDown() override {
        painter_.reset();
        pictures_.reset();
        texts_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        engine_.reset();
        TTF_Quit();
    }

    sdltest::TempDir dir_;
    std::unique_ptr<platform::Engine> engine_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<frontends::TextCache> texts_;
    std::unique_ptr<frontends::PictureCache> pictures_;
    std::unique_ptr<frontends::Painter> painter_;
    std::vector<platform::DrawItem> items_;
    std::unique_ptr<sdltest::Shot> shot_;
};

constexpr SDL_Color kBack{20, 30, 90, 255};

TEST_F(PainterTest, DrawsPicturesRectanglesAndBlends) {
    Paint(960, 540);
    const sdltest::Shot& s = *shot_;
    struct Case {
        const char* what;
        float x, y;
        SDL_Color expected;
    };
    const Case cases[] = {
        {"world background sprite", 900, 200, kBack},
        {"world sprite", 160, 70, {250, 220, 0, 255}},
        {"button rectangle", 480, 300, {0, 204, 0, 255}},
        {"lock picture over the locked button", 800, 300, {128, 128, 128, 255}},
        {"half-transparent white over the background", 480, 60, {138, 142, 172, 255}},
        {"bar's kept half", 430, 100, {255, 255, 255, 255}},
        {"bar's scaled-away half", 530, 100, kBack},
        {"hidden panel", 480, 180, kBack},
        {"fader after one frame (alpha 0.986)", 120, 300, {251, 252, 253, 255}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(s.At(c.x, c.y), c.expected, 3)) << c.what << ": " << Describe(s.At(c.x, c.y));
}

TEST_F(PainterTest, FadingImagesBlendWithWhatLiesBeneath) {
    Paint(960, 540, 0.5f);
    // Alpha 1 - 0.85 x 0.5 = 0.575 (a frame more or less moves it by 0.014).
    SDL_Color c = shot_->At(120, 300);
    float a = 1 - 0.85f * static_cast<float>(engine_->clock().time_since_load());
    EXPECT_NEAR(c.r, 255 * a + 20 * (1 - a), 3) << Describe(c);
    EXPECT_NEAR(c.b, 255 * a + 90 * (1 - a), 3) << Describe(c);
}

TEST_F(PainterTest, TextSitsInItsRectangleByItsAlignment) {
    Paint(960, 540);
    const sdltest::Shot& s = *shot_;
    // "왼쪽" is left-aligned in x 20..320, "오른쪽" right-aligned in 640..940, each about 60-90 px wide.
    EXPECT_GT(s.CountDiffering(20, 380, 100, 40, kBack), 40);
    EXPECT_EQ(s.CountDiffering(200, 380, 120, 40, kBack), 0);
    EXPECT_GT(s.CountDiffering(840, 380, 100, 40, kBack), 40);
    EXPECT_EQ(s.CountDiffering(640, 380, 120, 40, kBack), 0);
    // The centred bold title has ink on both sides of the centre line.
    EXPECT_GT(s.CountDiffering(380, 440, 100, 60, kBack), 100);
    EXPECT_GT(s.CountDiffering(480, 440, 100, 60, kBack), 100);
}

TEST_F(PainterTest, TheBackdropGoesOnToTheWindowsEdgesAndNothingElseDoes) {
    struct Case {
        int w, h;
        int bar_x, bar_y;  // a window pixel beside or above the reference screen
    };
    for (const Case& c : {Case{1920, 540, 100, 270}, Case{960, 1080, 480, 100}, Case{960, 1080, 5, 1075}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        TearDown();
        Paint(c.w, c.h);
        // A plain rectangle across the reference screen's left edge, which is no backdrop.
        static const std::string kPlain;
        items_.push_back({platform::DrawItem::Picture, &kPlain, nullptr, {-40, 200, 80, 40}, {1, 0, 0, 1}});
        auto box = frontends::Letterbox::For(c.w, c.h);
        painter_->Draw(items_, box);
        SDL_RenderPresent(renderer_);
        IMG_SavePNG(target_, (dir_ / "painted.png").c_str());
        sdltest::Shot s(dir_ / "painted.png");
        // The demo's backdrop (a world sprite larger than the screen) in the band, nothing black.
        EXPECT_TRUE(Near(s.Pixel(c.bar_x, c.bar_y), kBack, 3)) << Describe(s.Pixel(c.bar_x, c.bar_y));
        EXPECT_TRUE(Near(s.Pixel(0, 0), kBack, 3)) << Describe(s.Pixel(0, 0));
        EXPECT_TRUE(Near(s.Pixel(c.w - 1, c.h - 1), kBack, 3)) << Describe(s.Pixel(c.w - 1, c.h - 1));
        // The interface keeps to the reference screen: the button in its place, the rectangle cut at the
        // edge.
        EXPECT_TRUE(Near(s.At(480, 300), {0, 204, 0, 255}, 3));
        EXPECT_TRUE(Near(s.At(20, 220), {255, 0, 0, 255}, 3)) << Describe(s.At(20, 220));
        if (c.w > c.h * 2) {
            EXPECT_TRUE(Near(s.At(-20, 220), kBack, 3)) << Describe(s.At(-20, 220));
        }
    }
}

TEST_F(PainterTest, FramesAfterTheFirstMakeNoTexturesAndAllocateNothing) {
    // A 16:9 window, and a 4:3 one where the backdrop goes on above and below the reference screen.
    for (auto [w, h] : {std::pair{960, 540}, std::pair{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        TearDown();
        Paint(w, h);
        std::size_t textures = texts_->textures_made();
        std::size_t pictures = pictures_->size();
        std::size_t copies = pictures_->scaled_copies();
        EXPECT_TRUE(pictures_->prescaling());  // the software renderer
        EXPECT_GT(copies, 0u);
        auto box = frontends::Letterbox::For(w, h);
        g_allocations = 0;
        g_counting = true;
        for (int frame = 0; frame < 120; ++frame) {
            platform::BuildDrawList(engine_->scene(), engine_->camera(), items_);
            painter_->Draw(items_, box);
            SDL_RenderPresent(renderer_);
            painter_->EndFrame();
        }
        g_counting = false;
        EXPECT_EQ(g_allocations, 0);
        EXPECT_EQ(texts_->textures_made(), textures);
        EXPECT_EQ(pictures_->size(), pictures);
        EXPECT_EQ(pictures_->scaled_copies(), copies);
    }
}

}  // namespace
