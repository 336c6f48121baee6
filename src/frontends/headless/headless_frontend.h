// The headless front end: drives the very same scene frame by frame with a fixed frame time, delivers touches
// by object name or by point and the back key, and keeps what was played and logged for tests and the tool.
//
// A frame here is a drawn frame: the engine's pace decides how many game steps it holds (none while paused,
// up to three at the highest battle speed). Times given to RunFor and RunUntil are the player's time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/view.h"

namespace frontends {

class HeadlessFrontend {
  public:
    struct Options {
        float frame_time = 1.0f / 60.0f;
        std::unique_ptr<platform::SettingsStore> settings;  // default: in memory
        std::unique_ptr<platform::Resources> resources;     // default: the game's assets
        std::function<std::int64_t()> now_ticks;            // default: the system clock
        std::function<std::int64_t()> utc_seconds;          // the day in UTC; default: the system clock
        std::unique_ptr<platform::Device> device;           // default: records what was asked
    };

    HeadlessFrontend();
    explicit HeadlessFrontend(Options options);

    platform::Engine& engine() { return *engine_; }
    float frame_time() const { return frame_time_; }
    void set_frame_time(float seconds) { frame_time_ = seconds; }

    // Runs drawn frames of the fixed frame time.
    void Step(int frames = 1);
    // Runs frames until `seconds` of the player's time have passed.
    void RunFor(float seconds);
    // Runs frames until `done` holds (checked before each frame); false when `max_seconds` of the player's
    // time ran out first.
    bool RunUntil(const std::function<bool()>& done, float max_seconds);

    // Touches the centre of the first active node of that name (the nth one, counting from 0) that can take a
    // touch, as a player would: after its screen has been showing long enough to take touches, and whatever
    // lies on top of it at that point takes the touch. Returns whether the named node itself took it.
    bool TouchNamed(const std::string& name, int nth = 0);
    bool TouchNode(platform::Node& node);
    // Touches a point in reference pixels at once (the touch guard of a screen just shown applies); returns
    // the node that took it, if any.
    platform::Node* TouchPoint(platform::Vec2 point);
    // The back key goes down in the next frame.
    void PressBack() { back_pending_ = true; }
    // The menu key (the desktop's Escape) goes down in the next frame.
    void PressMenu() { menu_pending_ = true; }

    // The nth active node of that name in hierarchy order, or nullptr.
    platform::Node* FindActive(const std::string& name, int nth = 0);

    platform::RecordingSoundPlayer* recorded_sound();
    const std::vector<std::string>& log_lines() { return engine_->log().lines(); }

  private:
    std::unique_ptr<platform::Engine> engine_;
    float frame_time_;
    bool back_pending_ = false;
    bool menu_pending_ = false;
};

}  // namespace frontends
