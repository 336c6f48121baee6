/*
 * Converts between the fixed reference screen and a window of any size. For works out one scale
 * and the margins, and the other conversions use those numbers, so a box has to be made anew when
 * the window's size changes. Each conversion flips y, because the two systems count it from
 * opposite ends.
 */
#include "frontends/sdl/letterbox.h"

#include <algorithm>

#include "platform/camera.h"

namespace frontends {

using platform::Camera;

Letterbox Letterbox::For(int window_width, int window_height) {
    Letterbox box;
    // At least one pixel each way keeps the scale above zero, and ToReference divides by it.
    float w = static_cast<float>(std::max(window_width, 1));
    float h = static_cast<float>(std::max(window_height, 1));
    // The tighter direction decides. A 1280 x 960 window gets 4/3, a screen of 1280 x 720 and a
    // top margin of 120.
    box.scale = std::min(w / Camera::kScreenWidth, h / Camera::kScreenHeight);
    box.width = Camera::kScreenWidth * box.scale;
    box.height = Camera::kScreenHeight * box.scale;
    box.left = (w - box.width) / 2;
    box.top = (h - box.height) / 2;
    box.window_width = std::max(window_width, 1);
    box.window_height = std::max(window_height, 1);
    return box;
}

platform::Vec2 Letterbox::ToWindow(platform::Vec2 reference) const {
    return {left + reference.x * scale, top + (Camera::kScreenHeight - reference.y) * scale};
}

// The point is written even when the result is false. Points exactly on the border count as
// inside.
bool Letterbox::ToReference(platform::Vec2 window, platform::Vec2& reference) const {
    reference = {(window.x - left) / scale, Camera::kScreenHeight - (window.y - top) / scale};
    return reference.x >= 0 && reference.x <= Camera::kScreenWidth && reference.y >= 0 &&
           reference.y <= Camera::kScreenHeight;
}

Letterbox::WindowRect Letterbox::ToWindow(const platform::Rect& r) const {
    // The window's top edge comes from the rectangle's upper side, r.y + r.h, since y grows
    // upwards in the reference screen.
    return {left + r.x * scale, top + (Camera::kScreenHeight - (r.y + r.h)) * scale, r.w * scale,
            r.h * scale};
}

bool Letterbox::CoversScreen(const platform::Rect& r) {
    // Half a pixel of slack: a backdrop centred on the screen may land a rounding error inside its edge.
    constexpr float kSlack = 0.5f;
    return r.x <= kSlack && r.y <= kSlack && r.x + r.w >= Camera::kScreenWidth - kSlack &&
           r.y + r.h >= Camera::kScreenHeight - kSlack;
}

}  // namespace frontends
