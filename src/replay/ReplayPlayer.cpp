/*
 * Re-enacts a recorded combat by steering the live combat manager and comparing state hashes as it
 * goes. Start clears the bookkeeping, restores the recorded beginning, subscribes to the combat
 * events and opens the combat; after that Hear does the work as events arrive. On a Step event it
 * compares a checkpoint if one is due, then feeds in the inputs stamped with that step. One cursor
 * walks the inputs and one the checkpoints; both only move forward, so both lists must be in step
 * order. Playback finishes on the Step after a Victory or Defeat event, or at the StepStart after
 * the last step of a replay that ends on its inputs.
 */
#include "replay/ReplayPlayer.h"

#include <cstdio>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "combat/TutorialStage.h"
#include "data/Monster.h"
#include "features/Feature.h"
#include "grid/PathManager.h"
#include "platform/engine.h"
#include "replay/StateHash.h"

namespace replay {

// Pads to eight hex digits, so 255 prints as 000000ff.
std::string HashText(std::uint32_t hash) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

FighterStart TakeFighter(const Fighter& f) {
    FighterStart start;
    start.level = f.Level();
    start.attackDamage = f.AttackDamage();
    start.hpMaxBase = f.HpMaxBase();
    start.hp = f.GetHp();
    if (const platform::Node* features = f.FeaturesNode())
        for (const auto& child : features->children()) {
            // A node marked for removal still shows up among the children; taking it would record
            // a feature that is on its way out.
            if (child->removal_pending()) continue;
            if (const Feature* feature = child->GetComponent<Feature>())
                start.features.push_back({feature->GetIndex(), feature->Level()});
        }
    return start;
}

// Features are rebuilt first and the plain values written afterwards, so whatever gaining a
// feature may do to those values is overwritten by the recorded ones.
void PutFighter(Fighter& fighter, const FighterStart& start) {
    if (platform::Node* features = fighter.FeaturesNode())
        for (const auto& child : features->children())
            if (!child->removal_pending()) child->Destroy();
    fighter.ClearFeatures();
    const Table& rows = Feature::data.rows();
    for (const FeatureLevel& f : start.features) {
        // Relies on the index lying inside the table, which is one of the things Refusal tests.
        const std::string& name = rows[static_cast<std::size_t>(f.index)].at("TypeName").AsText();
        // Levels are gained, not set: the loop repeats until the feature exists and is no longer
        // below the recorded level.
        while (!fighter.GetFeature(name) || fighter.GetFeature(name)->Level() < f.level)
            fighter.GainFeature(name);
    }
    fighter.Level(start.level);
    fighter.AttackDamage(start.attackDamage);
    fighter.HpMaxBase(start.hpMaxBase);
    // Reviving comes before SetHp so that the recorded hit points have the last word.
    if (fighter.GetState() == Creature::State::Dead) fighter.Revive();
    fighter.SetHp(start.hp);
}

std::string ReplayPlayer::Refusal(const Replay& replay, bool anyTables) {
    std::uint64_t ours = TablesHash();
    // anyTables waives only this comparison. The range checks below still apply, because playback
    // uses those numbers as indexes.
    if (replay.tablesHash != ours && !anyTables) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "it was recorded with other rules data (tables %016llx; this game's are %016llx)",
                      static_cast<unsigned long long>(replay.tablesHash),
                      static_cast<unsigned long long>(ours));
        return text;
    }
    const Table& rows = Feature::data.rows();
    for (const FeatureLevel& f : replay.fighter.features)
        if (f.index < 0 || static_cast<std::size_t>(f.index) >= rows.size())
            return "it names feature row " + std::to_string(f.index) +
                   ", which the feature table does not have";
    // Start indexes the grid with x and y, so a monster on (4, 2) passes and one on (5, 0) is
    // refused.
    for (const CarriedMonster& c : replay.carried)
        if (c.row < 0 || static_cast<std::size_t>(c.row) >= Monster::data.rows().size() || c.x < 0 ||
            c.x > 4 || c.y < 0 || c.y > 2)
            return "it names monster row " + std::to_string(c.row) + " on square (" + std::to_string(c.x) +
                   ", " + std::to_string(c.y) + "), which this game does not have";
    if (replay.level < 0 || replay.level > 20)
        return "it names level index " + std::to_string(replay.level) + " (the map has 0 to 20)";
    return {};
}

// The replay is copied, but the manager is held by pointer and must outlive the playback. Its
// fighter must exist, since it is dereferenced at once.
void ReplayPlayer::Start(CombatManager& manager, const Replay& replay) {
    manager_ = &manager;
    replay_ = replay;
    nextInput_ = 0;
    nextCheckpoint_ = 0;
    step_ = 0;
    ending_ = Outcome::None;
    finished_ = false;
    endPending_ = false;
    mismatch_.reset();
    combatants_.clear();

    Fighter& fighter = *manager.fighter;
    // Every combat opens on a Fighter at its normal speeds and with none of the tutorial's switches (the
    // tutorial's begins so and then stages its steps); the tutorial's, on one standing at rest.
    fighter.SetStaminaSpeed(combat::kNormalStaminaSpeed);
    fighter.AttackSpeed(combat::kNormalAttackSpeed);
    combat::SetTutorialSwitches(manager, combat::TutorialStep::Complete);
    if (replay.tutorial) {
        fighter.LeaveTurn();
        fighter.EmptyStamina();
    }
    PutFighter(fighter, replay.fighter);
    manager.SetControlMode(replay.manual ? CombatManager::ControlMode::Manual
                                         : CombatManager::ControlMode::Auto);
    // Set after the Fighter is restored, so random numbers drawn up to here cannot shift the
    // sequence; creating and arranging the monsters then starts from the recorded state.
    platform::Engine::Get().random().set_state(replay.randomState);
    manager.currentLevelIndex = replay.level;

    // Picks name creatures by their place in this list. The Fighter is 0 and Hear appends the
    // creature of each Arrange event, so the subscription has to exist before any monster is
    // arranged.
    combatants_.emplace_back(static_cast<Creature*>(&fighter));
    listening_ = manager.events().Listen([this](const combat::CombatEvent& e) { Hear(e); });
    if (!replay.tutorial) {
        // The monsters that stood on the field before, at rest, then the level's own.
        for (const CarriedMonster& c : replay.carried) {
            Square* square = PathManager::i ? PathManager::i->square[c.x][c.y] : nullptr;
            if (Creature* monster = manager.CreateMonster(c.row, square)) {
                // The recorder accepts a leftover monster only when its stamina speed is 0, so the
                // re-created one gets the same.
                monster->SetStaminaSpeed(0);
                monster->InitHp(c.hpMaxBase);
                monster->SetHp(c.hp);
            }
        }
        // Must follow the carried monsters: the recorder numbers those ahead of the level's own,
        // and the other order would make picks name different creatures.
        manager.ArrangeCreature();
    }
    manager.OpenCombat();
    // Hear applies inputs only on Step events, so those stamped 0 have to be given here, before
    // the first step.
    ApplyInputs(0);
    EndAfterInputs(0);
}

void ReplayPlayer::EndAfterInputs(std::uint32_t step) {
    if (finished_ || !EndsAfterInputs(replay_.outcome) || step != replay_.steps) return;
    // The combat was left once the whole frame of this step had played (the actions run their phases
    // after the combat loop): it is compared as the next step begins, which then does not play.
    endPending_ = true;
}

void ReplayPlayer::LeftHere() {
    endPending_ = false;
    finished_ = true;
    listening_.reset();
    manager_->Hold();
    if (replay_.checkpoints.empty()) return;
    // Hashed with the random source, as the recorder does for a combat that ends on its inputs.
    // The last checkpoint is the one it adds for the end.
    if (std::uint32_t end = CombatStateHash(*manager_, &platform::Engine::Get().random());
        replay_.checkpoints.back().hash != end)
        Differ(step_, "the state where it was left differs (recorded " +
                          HashText(replay_.checkpoints.back().hash) + ", played " + HashText(end) + ")");
}

// Noting a mismatch does not stop the playback; the combat runs on and later calls have no effect.
void ReplayPlayer::Differ(std::uint32_t step, std::string what) {
    if (!mismatch_) mismatch_ = Mismatch{step, std::move(what)};
}

void ReplayPlayer::ApplyInputs(std::uint32_t step) {
    CombatManager& m = *manager_;
    // Takes everything due up to this step and stops at the first later input. With inputs at 0,
    // 120 and 120, the call for step 120 applies the last two in order.
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].step <= step) {
        // The cursor moves on before the input is examined, so one that is turned down below is
        // noted once and not tried again.
        const Input& in = replay_.inputs[nextInput_++];
        if (in.kind == Input::Kind::Tutorial) {
            if (!replay_.tutorial || in.value < 0 || in.value >= combat::kTutorialSteps) {
                Differ(step, "the recorded tutorial step " + std::to_string(in.value) + " is not one");
                continue;
            }
            combat::StageTutorialStep(m, static_cast<combat::TutorialStep>(in.value));
            continue;
        }
        if (in.kind == Input::Kind::ControlMode) {
            m.SetControlMode(in.value == 1 ? CombatManager::ControlMode::Manual
                                           : CombatManager::ControlMode::Auto);
            continue;
        }
        // The recorder writes -1 for a target it could not place; that and any number past the
        // list become null here.
        Creature* target = in.value >= 0 && static_cast<std::size_t>(in.value) < combatants_.size()
                               ? combatants_[static_cast<std::size_t>(in.value)].get()
                               : nullptr;
        if (!target || !m.AttackTargetSeeker()) {
            Differ(step, "the recorded pick finds " +
                             std::string(!target ? "no such creature" : "nobody waiting for a target"));
            continue;
        }
        if (beforePick) beforePick(target);
        m.PickTarget(target);
    }
}

void ReplayPlayer::Hear(const combat::CombatEvent& e) {
    using Kind = combat::CombatEvent::Kind;
    if (finished_) return;
    CombatManager& m = *manager_;
    switch (e.kind) {
        case Kind::Arrange:
            combatants_.emplace_back(const_cast<Creature*>(e.creature));
            break;
        case Kind::Victory:
            // The result is only noted here. The next Step event closes the playback, which is
            // also when the recorder hashes its end.
            ending_ = Outcome::Victory;
            break;
        case Kind::Defeat:
            ending_ = Outcome::Defeat;
            break;
        case Kind::StepStart:
            if (endPending_) LeftHere();
            break;
        case Kind::Step: {
            step_ = static_cast<std::uint32_t>(e.amount);
            auto hash = [&m] { return CombatStateHash(m, &platform::Engine::Get().random()); };
            // The final checkpoint is kept for the end: with four of them, 0 to 2 are compared
            // along the way and 3 when the combat is over.
            const std::size_t last = replay_.checkpoints.empty() ? 0 : replay_.checkpoints.size() - 1;
            if (ending_ != Outcome::None) {
                finished_ = true;
                if (step_ != replay_.steps || ending_ != replay_.outcome) {
                    // Filed under the earlier of the two ends: a combat that ended at step 280
                    // against a recorded 300 is reported at 280.
                    Differ(std::min(step_, replay_.steps),
                           std::string("the combat ended ") +
                               (ending_ == Outcome::Victory ? "in a victory" : "in a defeat") + " at step " +
                               std::to_string(step_) + ", the recording at step " +
                               std::to_string(replay_.steps));
                } else if (std::uint32_t end = CombatStateHash(m, nullptr);
                           !replay_.checkpoints.empty() && replay_.checkpoints[last].hash != end) {
                    Differ(step_, "the state at the end differs (recorded " +
                                      HashText(replay_.checkpoints[last].hash) + ", played " + HashText(end) +
                                      ")");
                }
                listening_.reset();
                return;
            }
            // Passes over checkpoints whose step has already gone by, so that one without a
            // matching Step event cannot block those after it.
            while (nextCheckpoint_ < last && replay_.checkpoints[nextCheckpoint_].step < step_)
                ++nextCheckpoint_;
            if (nextCheckpoint_ < last && replay_.checkpoints[nextCheckpoint_].step == step_) {
                if (std::uint32_t played = hash(); replay_.checkpoints[nextCheckpoint_].hash != played)
                    Differ(step_, "the state differs (recorded " +
                                      HashText(replay_.checkpoints[nextCheckpoint_].hash) + ", played " +
                                      HashText(played) + ")");
                ++nextCheckpoint_;
            }
            // Reached only when no result has come by then. For a recording of 300 steps it fires
            // at step 301 and is filed under 300.
            if (step_ == replay_.steps + 1) Differ(replay_.steps, "the combat went on past its recorded end");
            // Inputs go in after the comparison, so the hash of a step does not yet contain the
            // picks made at it.
            ApplyInputs(step_);
            EndAfterInputs(step_);
            break;
        }
        default:
            break;
    }
}

}  // namespace replay
