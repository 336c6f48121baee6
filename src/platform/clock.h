// Frame time, seconds since the scene was loaded, and the local date and time as a tick count. Besides the
// game's own time, which stands still while the game is paused and runs faster at a higher battle speed, the
// clock counts the player's time: the seconds of drawn frames, which go on during a pause.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The shortest frame time a run may be given (a flag of the tools or the desktop game): below it a combat
// takes millions of frames, and a float frame time of 1e-50 is 0, which never ends one.
inline constexpr double kShortestFrameTime = 1e-4;

class Clock {
  public:
    float frame_time() const { return frame_time_; }
    // Seconds of frame time since the scene was loaded.
    double time_since_load() const { return since_load_; }
    void Advance(float frame_time) {
        frame_time_ = frame_time;
        since_load_ += frame_time;
    }

    // Seconds of drawn frames since the scene was loaded, paused or not, at any battle speed.
    double real_time() const { return real_time_; }
    float real_frame_time() const { return real_frame_time_; }
    void AdvanceReal(float frame_time) {
        real_frame_time_ = frame_time;
        real_time_ += frame_time;
    }

    // The current local date and time in 100-nanosecond ticks counted from midnight of 1 January of year 1.
    std::int64_t NowTicks() const { return now_ticks_ ? now_ticks_() : SystemLocalTicks(); }
    // Tests and replays fix the tick source (and with it the start-up seed).
    void set_now_ticks(std::function<std::int64_t()> source) { now_ticks_ = std::move(source); }

    static std::int64_t SystemLocalTicks();

    // Seconds since 1970-01-01 00:00 UTC: what day it is everywhere at once (the daily run's day). Tests fix
    // it.
    std::int64_t UtcSeconds() const { return utc_seconds_ ? utc_seconds_() : SystemUtcSeconds(); }
    void set_utc_seconds(std::function<std::int64_t()> source) { utc_seconds_ = std::move(source); }
    static std::int64_t SystemUtcSeconds();

  private:
    float frame_time_ = 0.0f;
    double since_load_ = 0.0;
    float real_frame_time_ = 0.0f;
    double real_time_ = 0.0;
    std::function<std::int64_t()> now_ticks_;
    std::function<std::int64_t()> utc_seconds_;
};

}  // namespace platform
