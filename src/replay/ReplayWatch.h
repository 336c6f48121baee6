// Watching a replay in the running game: the combat plays again on the game's own combat screen, driven by
// the engine's frames at the player's battle speed, and leaving puts everything back as it was. While it is
// watched the player's Fighter (level, values, features, hit points), the control mode, the random source
// and the level are set aside and the game writes to a store of its own that is thrown away, so that
// nothing a replay plays (its features, its level-up) reaches the saved progress; no combat is recorded.
// What the player changes of their own settings meanwhile (the volumes in the menu, the battle speed) is
// theirs, and goes back to their store when the replay is left.
//
// The engine runs the replay's own game step while it is watched. A jump to a moment plays the combat again
// from its start to that step, in one go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"

namespace platform {
class SettingsStore;
}

namespace replay {

class ReplayWatch {
  public:
    ReplayWatch() = default;
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;
    ~ReplayWatch();

    // The replay being watched, or none.
    static ReplayWatch* Current() { return current_; }

    // Starts watching `replay` from its first step. Returns why it cannot be watched (other tables, another
    // replay already watched), or an empty text.
    std::string Begin(const Replay& replay);
    // Plays the combat again from its start to `step` (at most its last).
    void JumpTo(std::uint32_t step);
    // Leaves the replay: its combat closes and the player's Fighter, settings and random source come back.
    void End();

    bool watching() const { return current_ == this; }
    const Replay& replay() const { return replay_; }
    const ReplayPlayer& player() const { return player_; }
    // The step the combat has played to.
    std::uint32_t step() const { return player_.step(); }

  private:
    void Restart();

    static ReplayWatch* current_;
    Replay replay_;
    ReplayPlayer player_;
    // What watching set aside.
    FighterStart fighter_;
    bool manual_ = false;
    std::uint64_t randomState_ = 0;
    std::int32_t level_ = 0;
    float gameStep_ = 0.0f;
    std::int32_t staminaSpeed_ = 0;
    std::int32_t attackSpeed_ = 0;
    bool turnsDrawNoTarget_ = false;
    bool deathsDecideNothing_ = false;
    std::unique_ptr<platform::SettingsStore> settings_;
};

// Plays `replay` in the running game to its end in one go and leaves it, as a jump to its end does: what
// was found. `problem` is empty when it played exactly as recorded.
struct WatchCheck {
    std::uint32_t steps = 0;  // steps played
    std::string problem;
};
WatchCheck CheckInGame(const Replay& replay);

// Whether a settings key is one of the player's own settings (volumes, battle speed, motion, vibration,
// keys), which watching a replay keeps, rather than progress, which it never touches.
bool IsPlayersSetting(const std::string& key);

}  // namespace replay
