/*
 * Clamps the speed and edits the set of pause reasons, one bit each, from which the header works
 * out the steps per frame.
 */
#include "platform/pace.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::uint8_t kLiftedByPlayer = static_cast<std::uint8_t>(Pace::Reason::Player) |
                                         static_cast<std::uint8_t>(Pace::Reason::Focus) |
                                         static_cast<std::uint8_t>(Pace::Reason::Hidden);
}

void Pace::set_speed(int speed) {
    speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
}

void Pace::ResumeByPlayer() {
    reasons_ &= static_cast<std::uint8_t>(~kLiftedByPlayer);
}

// With Focus and Menu both set this is false, as Menu remains after masking.
bool Pace::paused_for_player() const {
    return reasons_ != 0 && (reasons_ & ~kLiftedByPlayer) == 0;
}

void Pace::TogglePause() {
    if (!paused())
        Pause(Reason::Player);
    else
        ResumeByPlayer();
}

}  // namespace platform
