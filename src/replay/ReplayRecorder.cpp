#include "replay/ReplayRecorder.h"

#include <cmath>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "frame/GameManager.h"
#include "platform/engine.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayWatch.h"
#include "replay/StateHash.h"

namespace replay {

std::uint32_t CheckpointInterval(float stepSeconds) {
    if (!(stepSeconds > 0.0f)) return 1;
    double steps = std::round(kCheckpointSeconds / static_cast<double>(stepSeconds));
    return steps < 1.0 ? 1u : static_cast<std::uint32_t>(steps);
}

void ReplayRecorder::Listen(CombatManager& manager, Finished finished) {
    manager_ = &manager;
    finished_ = std::move(finished);
    listening_ = manager.events().Listen([this](const combat::CombatEvent& e) { Hear(e); });
    // Room for the entries of a long combat, made once.
    replay_.inputs.reserve(64);
    replay_.checkpoints.reserve(128);
    replay_.fighter.features.reserve(32);
    combatants_.reserve(16);
}

std::int32_t ReplayRecorder::Ordinal(const Creature* creature) const {
    for (std::size_t k = 0; k < combatants_.size(); ++k)
        if (combatants_[k].get() == creature) return static_cast<std::int32_t>(k);
    return -1;
}

void ReplayRecorder::Begin() {
    CombatManager& m = *manager_;
    auto& engine = platform::Engine::Get();
    // A replay being watched is not recorded again.
    armed_ = m.fighter != nullptr && !ReplayWatch::Current();
    recording_ = false;
    replayable_ = true;
    if (!armed_) return;
    // A creature left on the field from before (the tutorial's monster, when it survived) is no part of
    // what a replay starts from.
    if (m.creatures)
        for (const auto& child : m.creatures->children())
            if (!child->removal_pending())
                if (const Creature* c = child->GetComponent<Creature>(); c && c != m.fighter)
                    replayable_ = false;

    Replay& r = replay_;
    r.version = kFormatVersion;
    if (r.build.empty()) r.build = ThisBuild();
    r.tablesHash = TablesHash();
    r.seed = GameManager::i ? GameManager::i->seed : 0;
    r.stepSeconds = 0.0f;
    r.level = m.currentLevelIndex;
    r.manual = m.GetControlMode() == CombatManager::ControlMode::Manual;
    r.randomState = engine.random().state();
    r.fighter = TakeFighter(*m.fighter);
    r.inputs.clear();
    r.checkpoints.clear();
    r.steps = 0;
    r.outcome = Outcome::None;
    summary_ = {};
    actionRow_ = -1;
    combatants_.clear();
    combatants_.emplace_back(static_cast<Creature*>(m.fighter));
}

void ReplayRecorder::Finish(Outcome outcome) {
    CombatManager& m = *manager_;
    replay_.steps = m.PlayedSteps();
    replay_.outcome = outcome;
    replay_.checkpoints.push_back({replay_.steps, CombatStateHash(m, nullptr)});
    summary_.seconds = static_cast<double>(replay_.steps) * static_cast<double>(replay_.stepSeconds);
    recording_ = false;
    ending_ = Outcome::None;
    if (replayable_ && finished_) finished_(replay_, summary_);
}

void ReplayRecorder::Hear(const combat::CombatEvent& e) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Arranging:
            Begin();
            return;
        case Kind::Arrange:
            if (armed_) combatants_.emplace_back(const_cast<Creature*>(e.creature));
            return;
        case Kind::Open:
            // Only a combat that began with an arrangement is recorded.
            recording_ = armed_;
            armed_ = false;
            ending_ = Outcome::None;
            return;
        default:
            break;
    }
    if (!recording_) {
        if (e.kind == Kind::ControlMode && armed_) replay_.manual = e.amount == 1;
        return;
    }
    CombatManager& m = *manager_;
    switch (e.kind) {
        case Kind::Step: {
            // The end is hashed when its whole step is over (after the level-up and whatever the screens did
            // with the result), as the player of a replay hashes it.
            if (ending_ != Outcome::None) {
                Finish(ending_);
                break;
            }
            auto step = static_cast<std::uint32_t>(e.amount);
            float dt = platform::Engine::Get().clock().frame_time();
            if (step == 1) {
                replay_.stepSeconds = dt;
                interval_ = CheckpointInterval(dt);
            } else if (dt != replay_.stepSeconds) {
                replayable_ = false;  // steps of different lengths: the replay holds one
            }
            if (step % interval_ == 0 && replayable_)
                replay_.checkpoints.push_back({step, CombatStateHash(m, &platform::Engine::Get().random())});
            break;
        }
        case Kind::Picked: {
            std::int32_t target = Ordinal(e.other);
            if (target < 0) replayable_ = false;
            replay_.inputs.push_back({m.PlayedSteps(), Input::Kind::Pick, target});
            break;
        }
        case Kind::ControlMode:
            replay_.inputs.push_back({m.PlayedSteps(), Input::Kind::ControlMode, e.amount});
            break;
        case Kind::Damage:
            if (e.creature && e.creature->GetPartyIndex() == 1) {
                summary_.dealt += e.amount;
                summary_.damage[actionRow_ >= 0 && actionRow_ < 32 ? actionRow_ : 32] += e.amount;
            } else if (e.creature) {
                summary_.taken += e.amount;
            }
            break;
        case Kind::ActionEnd:
            actionRow_ = -1;
            break;
        case Kind::Heal:
            if (e.creature && e.creature->GetPartyIndex() == 0) summary_.healed += e.amount;
            break;
        case Kind::Logic:
            actionRow_ =
                e.creature && e.creature->GetPartyIndex() == 0 && e.feature ? e.feature->GetIndex() : -1;
            if (e.creature == m.fighter && e.feature) {
                std::int32_t row = e.feature->GetIndex();
                if (row >= 0 && row < 32) ++summary_.actions[row];
            }
            break;
        case Kind::Victory:
            ending_ = Outcome::Victory;
            break;
        case Kind::Defeat:
            ending_ = Outcome::Defeat;
            break;
        default:
            break;
    }
}

}  // namespace replay
