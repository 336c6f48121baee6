// The pace of the game: the battle speed and the pause.
//
// The game advances in steps of the one frame time the front end measures; at speed 2 or 3 the engine runs
// two or three such steps per drawn frame, so a seed plays the very same combat at every speed, only sooner.
// A pause runs no step at all while drawing and input go on. Several things can pause the game at once (the
// player, the menu, the window losing focus, the page being hidden, a phone held upright); it runs again when
// none of them holds it.
#pragma once

#include <cstdint>

namespace platform {

class Pace {
  public:
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 3;

    // Why the game stands still. Each is set and lifted by its own cause.
    enum class Reason : std::uint8_t {
        Player = 1 << 0,       // the pause button or key
        Menu = 1 << 1,         // the menu is open
        Focus = 1 << 2,        // the desktop window lost the keyboard focus
        Hidden = 1 << 3,       // the browser tab or app went to the background
        Orientation = 1 << 4,  // a phone is held upright
    };

    int speed() const { return speed_; }
    // Kept within 1 to 3.
    void set_speed(int speed);
    // 1, 2, 3, then 1 again.
    int NextSpeed() const { return speed_ >= kMaxSpeed ? kMinSpeed : speed_ + 1; }

    void Pause(Reason reason) { reasons_ |= Bits(reason); }
    void Release(Reason reason) { reasons_ &= static_cast<std::uint8_t>(~Bits(reason)); }
    bool paused() const { return reasons_ != 0; }
    bool paused_for(Reason reason) const { return (reasons_ & Bits(reason)) != 0; }
    // The player's "go on": lifts the player's own pause and those of a lost focus or a hidden page (the game
    // waits for the player after either). The menu's pause goes with the menu, an upright phone's with
    // turning it.
    void ResumeByPlayer();
    // Whether the only things holding the game are ones the player lifts with "go on".
    bool paused_for_player() const;
    // The pause button and key: pauses a running game, or lifts what the player can lift.
    void TogglePause();

    // Game steps to run in this drawn frame.
    int StepsThisFrame() const { return paused() ? 0 : speed_; }

  private:
    static std::uint8_t Bits(Reason reason) { return static_cast<std::uint8_t>(reason); }

    int speed_ = kMinSpeed;
    std::uint8_t reasons_ = 0;
};

}  // namespace platform
