// The reference screen (960 x 540 pixels, origin bottom left, y up) scaled uniformly into a window of any
// size, centred. What the window shows beside it (or above and below it) belongs to the screen's backdrop
// alone: the interface, its touches and the layout stay within the reference screen. Window pixels have
// their origin at the top left and y going down.
#pragma once

#include "platform/math.h"

namespace frontends {

struct Letterbox {
    float scale = 1;
    float left = 0;  // window pixels from the window's left edge to the reference screen's left edge
    float top = 0;   // window pixels from the window's top edge to the reference screen's top edge
    float width = 0;
    float height = 0;  // the reference screen's size in window pixels
    int window_width = 1;
    int window_height = 1;

    static Letterbox For(int window_width, int window_height);

    // A reference point (y up) as a window pixel position (y down).
    platform::Vec2 ToWindow(platform::Vec2 reference) const;
    // A window pixel position as a reference point; false when it lies on a bar, outside the screen.
    bool ToReference(platform::Vec2 window, platform::Vec2& reference) const;

    struct WindowRect {
        float x, y, w, h;  // top left corner and size, window pixels
    };
    WindowRect ToWindow(const platform::Rect& reference) const;

    // Whether a reference rectangle covers the whole reference screen: a screen's backdrop, the combat's
    // world or a popup's dimming, which go on to the window's edges.
    static bool CoversScreen(const platform::Rect& reference);
};

}  // namespace frontends
