// Plays a replay on the running game's combat manager: puts the Fighter, the random source and the control
// mode where the recording found them, arranges the level and opens the combat, then, after each step of
// the combat loop, gives the combat the player's inputs of that step and compares the state hashes. The
// engine's frames drive it, so it plays at any battle speed and in any front end; the first step whose state
// differs from the recording is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "combat/CombatEvents.h"
#include "platform/object.h"
#include "replay/Replay.h"

class CombatManager;
class Creature;
class Fighter;

namespace replay {

class ReplayPlayer {
  public:
    struct Mismatch {
        std::uint32_t step = 0;
        std::string what;
    };

    // Why this game cannot play `replay` (made from other tables, a feature it does not know), or empty.
    // With `anyTables` a replay of other tables is played all the same (to see where it parts).
    static std::string Refusal(const Replay& replay, bool anyTables = false);

    // Told just before a recorded pick is given to the combat.
    std::function<void(const Creature* target)> beforePick;

    // Sets the combat up as the replay began and opens it: the Fighter's features and values become the
    // replay's.
    void Start(CombatManager& manager, const Replay& replay);
    // Stops listening (the combat is left as it stands).
    void Stop() { listening_.reset(); }

    // The result has been shown and its step hashed.
    bool finished() const { return finished_; }
    std::uint32_t step() const { return step_; }
    const std::optional<Mismatch>& mismatch() const { return mismatch_; }

  private:
    void Hear(const combat::CombatEvent& e);
    void ApplyInputs(std::uint32_t step);
    void Differ(std::uint32_t step, std::string what);
    // A replay left before its result, or the tutorial's, ends after the inputs of its last step.
    void EndAfterInputs(std::uint32_t step);
    void LeftHere();

    CombatManager* manager_ = nullptr;
    Replay replay_;
    combat::CombatEvents::Subscription listening_;
    std::vector<platform::Ref<Creature>> combatants_;
    std::size_t nextInput_ = 0;
    std::size_t nextCheckpoint_ = 0;
    std::uint32_t step_ = 0;
    Outcome ending_ = Outcome::None;
    bool finished_ = false;
    bool endPending_ = false;
    std::optional<Mismatch> mismatch_;
};

// The Fighter as it stands, and put back so: its level, values and features (a fallen Fighter stands up).
FighterStart TakeFighter(const Fighter& fighter);
void PutFighter(Fighter& fighter, const FighterStart& start);

// The hash as the messages print it.
std::string HashText(std::uint32_t hash);

}  // namespace replay
