// Keeps the main loop to the display's refresh rate (or 60 frames a second when it is not known), whatever
// the renderer claims about vsync: SDL reports vsync for drivers that never wait (dummy, offscreen), and a
// loop that trusted it would draw thousands of frames a second and keep a core busy.
//
// Frames are due at fixed moments one period apart. When presenting already waited for the display, the
// moment has passed and nothing more is waited; after a slow frame the loop does not hurry to catch up.
#pragma once

#include <algorithm>

namespace frontends {

class FramePacer {
  public:
    static constexpr double kDefaultRate = 60.0;

    // Frames a second of the display; 0 (unknown) or a rate outside 24-500 means 60.
    void SetRate(double frames_per_second) {
        if (frames_per_second < 24.0 || frames_per_second > 500.0) frames_per_second = kDefaultRate;
        period_ = 1.0 / frames_per_second;
    }
    double period() const { return period_; }

    // Called after a frame was presented, at `now` seconds on a steady clock: how long to wait before the
    // next frame begins.
    double WaitAfter(double now) {
        if (!started_) {
            started_ = true;
            due_ = now;
        }
        due_ += period_;
        // Behind by more than a frame (a slow frame, a stall): the next frame is due a period from now.
        if (due_ < now - period_) due_ = now;
        return std::max(0.0, due_ - now);
    }

  private:
    double period_ = 1.0 / kDefaultRate;
    double due_ = 0;
    bool started_ = false;
};

}  // namespace frontends
