// The main camera: an orthographic view that maps world units onto the interface's reference pixels.
#pragma once

#include "platform/math.h"

namespace platform {

class Camera {
  public:
    // Reference pixels: the interface is laid out on a 960 x 540 screen, origin at the bottom left, y up.
    static constexpr float kScreenWidth = 960.0f;
    static constexpr float kScreenHeight = 540.0f;

    // The world point at the centre of the screen, and how many pixels one world unit spans.
    Vec3 center{0, 0, -10};
    float pixels_per_unit = 80.0f;

    // A screen point in pixels (x, y) with the distance from the camera as z.
    Vec3 WorldToScreen(Vec3 world) const {
        return {(world.x - center.x) * pixels_per_unit + kScreenWidth / 2,
                (world.y - center.y) * pixels_per_unit + kScreenHeight / 2, world.z - center.z};
    }
    Vec3 ScreenToWorld(Vec2 screen) const {
        return {(screen.x - kScreenWidth / 2) / pixels_per_unit + center.x,
                (screen.y - kScreenHeight / 2) / pixels_per_unit + center.y, 0};
    }
};

}  // namespace platform
