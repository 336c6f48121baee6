// How the short-lived effects fade and when they go.
#pragma once

inline constexpr float kEffectFadePerSecond = 0.85f;
inline constexpr float kEffectLifetime = 2.0f;
