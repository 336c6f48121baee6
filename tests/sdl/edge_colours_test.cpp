// The colours along a picture's edges that fill the window beyond a backdrop: taken past an outline, free of
// small things near the edge (under half of five cells: 40 of 100 pixels here), following the picture along
// it.
#include "frontends/sdl/edge_colours.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using frontends::Edge;
using frontends::EdgeColours;

constexpr Uint32 Argb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) |
           static_cast<Uint32>(b);
}

// A 1280 x 540 picture painted pixel by pixel.
struct Picture {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 540, 32, SDL_PIXELFORMAT_ARGB8888);
    explicit Picture(const std::function<Uint32(int, int)>& paint) {
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) row[x] = paint(x, y);
        }
    }
    ~Picture() { SDL_FreeSurface(surface); }
};

int Channel(Uint32 c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

TEST(EdgeColoursTest, AnOutlineAndACloudAtTheEdgeLeaveNoStreak) {
    const Uint32 sky = Argb(120, 180, 220), grass = Argb(90, 160, 70), ink = Argb(30, 20, 40);
    Picture picture([&](int x, int y) {
        if (y < 2 || y > 537 || x < 2 || x > 1277) return ink;           // an outline all round
        if (x >= 820 && x < 860 && y < 60) return Argb(255, 255, 255);   // a cloud at the top
        if (x >= 200 && x < 240 && y > 500) return Argb(128, 128, 128);  // a stone at the bottom
        return y < 270 ? sky : grass;
    });
    struct Case {
        Edge edge;
        Uint32 expected;
    };
    for (const Case& c : {Case{Edge::Top, sky}, Case{Edge::Bottom, grass}}) {
        auto colours = EdgeColours(*picture.surface, c.edge, 64);
        ASSERT_EQ(colours.size(), 64u);
        for (std::size_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ(colours[i], c.expected) << "cell " << i << " of edge " << static_cast<int>(c.edge);
    }
}

TEST(EdgeColoursTest, TheColoursFollowThePictureAlongItsEdge) {
    // Red grows from left to right; down the sides, sky above and grass below.
    Picture picture([](int x, int y) { return y < 270 ? Argb(x / 5, 180, 220) : Argb(x / 5, 160, 70); });
    auto top = EdgeColours(*picture.surface, Edge::Top, 64);
    for (std::size_t i = 1; i < top.size(); ++i) EXPECT_GE(Channel(top[i], 16), Channel(top[i - 1], 16));
    EXPECT_LT(Channel(top.front(), 16), 20);
    EXPECT_GT(Channel(top.back(), 16), 235);
    auto left = EdgeColours(*picture.surface, Edge::Left, 32);
    EXPECT_EQ(Channel(left.front(), 0), 220);  // blue of the sky at the top
    EXPECT_EQ(Channel(left.back(), 0), 70);    // of the grass at the bottom
    EXPECT_EQ(Channel(left.front(), 24), 255);
}

TEST(EdgeColoursTest, APictureOfOnePixelGivesItsColourEverywhere) {
    SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    *static_cast<Uint32*>(one->pixels) = Argb(20, 30, 90);
    for (Edge edge : {Edge::Top, Edge::Bottom, Edge::Left, Edge::Right})
        for (Uint32 c : EdgeColours(*one, edge, 8)) EXPECT_EQ(c, Argb(20, 30, 90));
    SDL_FreeSurface(one);
}

}  // namespace
