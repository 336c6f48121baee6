// The same game the desktop program plays under a touch script, replayed in the headless front end: the
// game is deterministic for a seed, a frame time and a script, so the replay tells a screenshot test where
// things are and what happened at each screenshot's moment.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontends/headless/headless_frontend.h"
#include "frontends/sdl/touch_script.h"

namespace sdltest {

struct Replay {
    std::unique_ptr<frontends::HeadlessFrontend> frontend;
    std::string error;  // a bad script, or a touch that would fail in the desktop run
};

// Plays `script` with the game's scene on a store prepared by `prepare`, frames of `frame_time`, seeded with
// `seed`, until `until` seconds, calling `at_shot` after the frame of each screenshot action (as the desktop
// program takes it).
Replay ReplayGame(
    const std::string& script, std::int64_t seed, float frame_time, double until,
    const std::function<void(platform::SettingsStore&)>& prepare,
    const std::function<void(const frontends::ScriptAction&, frontends::HeadlessFrontend&)>& at_shot);

// A node's screen rectangle (its button, blocking image, or image) in reference pixels; empty when none.
platform::Rect RectOf(const platform::Node& node);

}  // namespace sdltest
