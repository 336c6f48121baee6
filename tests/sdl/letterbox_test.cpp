// The reference screen scaled into windows of other shapes: where reference points land, and back.
#include "frontends/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace {

using frontends::Letterbox;
using platform::Vec2;

TEST(LetterboxTest, MapsReferencePointsToWindowPixelsAndBack) {
    struct Case {
        int w, h;
        Vec2 reference;  // y up
        Vec2 window;     // y down
    };
    const Case cases[] = {
        {960, 540, {0, 0}, {0, 540}},          // same size: bottom left is the window's bottom left
        {960, 540, {960, 540}, {960, 0}},      // top right
        {1920, 1080, {480, 270}, {960, 540}},  // twice the size: the centre stays the centre
        {1920, 1080, {100, 500}, {200, 80}},
        {1920, 540, {0, 540}, {480, 0}},  // wide: bars of 480 on the left and the right
        {1920, 540, {960, 0}, {1440, 540}},
        {960, 1080, {0, 540}, {0, 270}},  // tall: bars of 270 above and below
        {960, 1080, {480, 0}, {480, 810}},
        {800, 800, {960, 540}, {800, 175}},  // square: scale 5/6, bars of 175 above and below
        {800, 800, {0, 0}, {0, 625}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox box = Letterbox::For(c.w, c.h);
        Vec2 window = box.ToWindow(c.reference);
        EXPECT_NEAR(window.x, c.window.x, 1e-3);
        EXPECT_NEAR(window.y, c.window.y, 1e-3);
        Vec2 back;
        EXPECT_TRUE(box.ToReference(c.window, back));
        EXPECT_NEAR(back.x, c.reference.x, 1e-3);
        EXPECT_NEAR(back.y, c.reference.y, 1e-3);
    }
}

TEST(LetterboxTest, PointsOnTheBarsAreOutsideTheScreen) {
    Vec2 reference;
    EXPECT_FALSE(Letterbox::For(1920, 540).ToReference({100, 270}, reference));   // left bar
    EXPECT_FALSE(Letterbox::For(1920, 540).ToReference({1800, 270}, reference));  // right bar
    EXPECT_FALSE(Letterbox::For(960, 1080).ToReference({480, 100}, reference));   // top bar
    EXPECT_FALSE(Letterbox::For(960, 1080).ToReference({480, 1000}, reference));  // bottom bar
    EXPECT_TRUE(Letterbox::For(960, 1080).ToReference({480, 540}, reference));
}

TEST(LetterboxTest, RectanglesFlipToTheTopLeftCorner) {
    // A 100 x 40 rectangle whose bottom left is at (10, 20), in a window twice the size with no bars.
    auto r = Letterbox::For(1920, 1080).ToWindow(platform::Rect{10, 20, 100, 40});
    EXPECT_FLOAT_EQ(r.x, 20);
    EXPECT_FLOAT_EQ(r.y, (540 - 60) * 2);
    EXPECT_FLOAT_EQ(r.w, 200);
    EXPECT_FLOAT_EQ(r.h, 80);
}

}  // namespace
