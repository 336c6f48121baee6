// Small value types shared by the engine and the game: positions, scales and colours.
#pragma once

#include <cmath>

namespace platform {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    // Component-wise product, used for scales.
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Moves `from` towards `to` by at most `max_step`, landing exactly on `to` when it is within reach.
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float max_step) {
        Vec3 d = to - from;
        float len = d.Length();
        if (len <= max_step || len == 0.0f) return to;
        return from + d * (max_step / len);
    }
};

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) = default;
};

// An axis-aligned rectangle in reference pixels, origin at the bottom left, y up.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 Centre() const { return {x + w / 2, y + h / 2}; }
};

}  // namespace platform
