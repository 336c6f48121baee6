// Text textures: made once and reused, let go when unused, and real Hangul glyphs rather than boxes.
#include "frontends/sdl/text_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "frontends/sdl/font_finder.h"

namespace {

using frontends::TextCache;
using platform::TextAlign;

class TextCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        auto fonts = frontends::FindHangulFont();
        ASSERT_EQ(fonts.error, "");
        cache_ = std::make_unique<TextCache>(renderer_);
        ASSERT_EQ(cache_->OpenFonts(fonts), "");
    }
    void TearDown() override {
        cache_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        TTF_Quit();
    }

    // The alpha of every pixel of a text rendered the way the cache renders it.
    std::vector<std::uint8_t> Coverage(const char* text, int size) {
        TTF_SetFontSize(cache_->regular_font(), size);
        SDL_Surface* s = TTF_RenderUTF8_Blended(cache_->regular_font(), text, SDL_Color{255, 255, 255, 255});
        std::vector<std::uint8_t> alpha;
        if (!s) return alpha;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                alpha.push_back(static_cast<std::uint8_t>(
                    reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(argb->pixels) +
                                                     y * argb->pitch)[x] >>
                    24));
        SDL_FreeSurface(argb);
        SDL_FreeSurface(s);
        return alpha;
    }

    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextCache> cache_;
};

TEST_F(TextCacheTest, TheSameTextTwiceMakesOneTexture) {
    auto* first = cache_->Get("전투 시작", 24, false, 0, TextAlign::Center);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->texture, nullptr);
    cache_->EndFrame();
    auto* again = cache_->Get("전투 시작", 24, false, 0, TextAlign::Center);
    EXPECT_EQ(again->texture, first->texture);
    EXPECT_EQ(cache_->textures_made(), 1u);

    // Another size, face, wrap width or alignment is another texture.
    cache_->Get("전투 시작", 32, false, 0, TextAlign::Center);
    cache_->Get("전투 시작", 24, true, 0, TextAlign::Center);
    cache_->Get("전투 시작", 24, false, 50, TextAlign::Center);
    cache_->Get("전투 시작", 24, false, 0, TextAlign::Left);
    EXPECT_EQ(cache_->textures_made(), 5u);
    EXPECT_EQ(cache_->size(), 5u);
}

TEST_F(TextCacheTest, TextsUnusedForAFewSecondsAreLetGo) {
    cache_->Get("3분 12초", 24, false, 0, TextAlign::Center);
    for (int frame = 0; frame < 600; ++frame) {
        cache_->Get("레벨 1", 24, false, 0, TextAlign::Center);  // drawn every frame: kept
        cache_->EndFrame();
    }
    EXPECT_EQ(cache_->size(), 1u);
    EXPECT_EQ(cache_->textures_made(), 2u);
}

TEST_F(TextCacheTest, LinesBreakAtNewlinesAndAtTheWrapWidth) {
    auto* one = cache_->Get("첫째 줄", 24, false, 0, TextAlign::Left);
    auto* two = cache_->Get("첫째 줄\n둘째 줄", 24, false, 0, TextAlign::Left);
    auto* wrapped =
        cache_->Get("아주 긴 문장이 좁은 상자 안에서 여러 줄로 나뉩니다", 24, false, 150, TextAlign::Left);
    ASSERT_TRUE(one && two && wrapped);
    EXPECT_GT(two->height, one->height * 3 / 2);
    EXPECT_LE(wrapped->width, 150);
    EXPECT_GT(wrapped->height, one->height * 2);
}

TEST_F(TextCacheTest, HangulIsDrawnWithItsOwnGlyphsNotMissingGlyphBoxes) {
    // U+E000 and U+E001 are private-use characters no Korean font draws: they come out as the font's
    // missing-glyph box, the same shape twice.
    TTF_Font* font = cache_->regular_font();
    ASSERT_FALSE(TTF_GlyphIsProvided32(font, 0xE000));
    EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0xD55C));  // 한
    auto hangul = Coverage("한글", 32);
    auto boxes = Coverage("\xEE\x80\x80\xEE\x80\x81", 32);
    auto hangul_again = Coverage("글한", 32);
    ASSERT_FALSE(hangul.empty());
    ASSERT_FALSE(boxes.empty());
    auto ink = [](const std::vector<std::uint8_t>& a) {
        long sum = 0;
        for (auto v : a) sum += v;
        return sum;
    };
    EXPECT_NE(hangul, boxes);
    // Two different syllables draw different pictures (boxes would all look alike).
    EXPECT_NE(hangul, hangul_again);
    EXPECT_GT(ink(hangul), 0);
    // 한 and 글 have more strokes than an empty box outline.
    EXPECT_GT(ink(hangul), ink(boxes));
}

}  // namespace
