// Records every level's combat as a replay while it is played, by listening to the combat manager: the start
// as the arrangement finds it, the player's target picks and control-mode switches with their step, a state
// hash every few seconds of game time, and the end with its hash. The tutorial's staged combat is recorded
// too, from its first step, with its steps as inputs. A finished replay goes to the handler given; so does a
// combat left before its result (closed under way, the tutorial skipped or begun again), as left at the
// step it had reached.
//
// Recording costs a comparison a step and, every few seconds, one pass over the creatures; it allocates
// nothing in a step (room for the hashes of a long combat is made when the combat starts).
#pragma once

#include <cstdint>
#include <functional>

#include "combat/CombatEvents.h"
#include "platform/object.h"
#include "replay/Replay.h"

class CombatManager;
class Creature;

namespace replay {

// What the list of kept combats shows of one, counted as it was played.
struct CombatSummary {
    double seconds = 0.0;        // game time from the opening to the shown result
    std::int64_t dealt = 0;      // damage the Fighter's party dealt
    std::int64_t taken = 0;      // damage it took
    std::int64_t healed = 0;     // hit points it regained
    std::int32_t actions[32]{};  // the Fighter's actions by feature row (rows past 31 are not counted)
    // Damage the Fighter's party dealt by the feature row of the action it came from; the last entry holds
    // what no action of theirs dealt (poison ticking, a counter).
    std::int64_t damage[33]{};
};

// The seconds of game time between two state hashes.
inline constexpr double kCheckpointSeconds = 5.0;

class ReplayRecorder {
  public:
    using Finished = std::function<void(const Replay&, const CombatSummary&)>;
    // Told at the moments a combat being recorded is worth keeping as it stands, should the game end before
    // its result: each of the player's inputs (and the tutorial's steps).
    using Progress = std::function<void()>;

    // Listens to `manager` until this recorder goes.
    void Listen(CombatManager& manager, Finished finished, Progress progress = {});
    // Whether a combat is being recorded.
    bool recording() const { return recording_; }
    // The combat being recorded as it would be kept if it were left now; false when none is (or it cannot
    // be replayed).
    bool Unfinished(Replay& replay, CombatSummary& summary) const;

  private:
    void Hear(const combat::CombatEvent& e);
    void Begin(bool tutorial);
    void Finish(Outcome outcome);
    void Told();
    std::int32_t Ordinal(const Creature* creature) const;

    CombatManager* manager_ = nullptr;
    Finished finished_;
    Progress progress_;
    combat::CombatEvents::Subscription listening_;
    bool armed_ = false;              // arranged, waiting for the opening
    bool recording_ = false;          // opened, playing
    bool replayable_ = false;         // nothing happened that the replay cannot hold
    Outcome ending_ = Outcome::None;  // the result shown in this step, hashed at its end
    std::uint32_t interval_ = 1;
    Replay replay_;
    CombatSummary summary_;
    // The combatants in the order a pick names them: the Fighter, then the monsters as arranged.
    std::vector<platform::Ref<Creature>> combatants_;
    // The monsters arranged so far with their rows, for the ones still standing at the next arrangement.
    struct Arranged {
        platform::Ref<Creature> creature;
        std::int32_t row = 0;
    };
    std::vector<Arranged> arranged_;
    // The feature row of the Fighter's party's action playing, or -1.
    std::int32_t actionRow_ = -1;
};

// Steps between two state hashes at a game step of `stepSeconds`.
std::uint32_t CheckpointInterval(float stepSeconds);

}  // namespace replay
