#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "combat/TutorialStage.h"
#include "features/Feature.h"
#include "frame/GameManager.h"
#include "grid/Square.h"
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

void ReplayRecorder::Listen(CombatManager& manager, Finished finished, Progress progress) {
    manager_ = &manager;
    finished_ = std::move(finished);
    progress_ = std::move(progress);
    listening_ = manager.events().Listen([this](const combat::CombatEvent& e) { Hear(e); });
    // Room for the entries of a long combat, made once.
    replay_.inputs.reserve(64);
    replay_.checkpoints.reserve(128);
    replay_.fighter.features.reserve(32);
    replay_.carried.reserve(15);
    arranged_.reserve(16);
    combatants_.reserve(16);
}

std::int32_t ReplayRecorder::Ordinal(const Creature* creature) const {
    for (std::size_t k = 0; k < combatants_.size(); ++k)
        if (combatants_[k].get() == creature) return static_cast<std::int32_t>(k);
    return -1;
}

void ReplayRecorder::Begin(bool tutorial) {
    CombatManager& m = *manager_;
    auto& engine = platform::Engine::Get();
    // A replay being watched is not recorded again.
    const bool recordable = m.fighter != nullptr && !ReplayWatch::Current();
    armed_ = recordable && !tutorial;
    recording_ = recordable && tutorial;
    replayable_ = true;
    if (!recordable) return;
    if (tutorial) {
        // The tutorial stages its one monster in the combat it has just opened.
        replayable_ = m.PlayedSteps() == 0 && m.partyCreature[1] && m.partyCreature[1]->size() == 1;
    }

    Replay& r = replay_;
    r.version = kFormatVersion;
    if (r.build.empty()) r.build = ThisBuild();
    r.tablesHash = TablesHash();
    r.seed = GameManager::i ? GameManager::i->seed : 0;
    // The step the engine runs, until the first step says what it was.
    r.stepSeconds = engine.game_step() > 0.0f ? engine.game_step() : 1.0f / 60.0f;
    r.level = m.currentLevelIndex;
    r.manual = m.GetControlMode() == CombatManager::ControlMode::Manual;
    r.tutorial = tutorial;
    r.randomState = engine.random().state();
    r.fighter = TakeFighter(*m.fighter);
    r.inputs.clear();
    r.checkpoints.clear();
    r.steps = 0;
    r.outcome = Outcome::None;
    summary_ = {};
    actionRow_ = -1;
    ending_ = Outcome::None;
    r.carried.clear();
    combatants_.clear();
    combatants_.emplace_back(static_cast<Creature*>(m.fighter));
    if (!tutorial && m.creatures) {
        // A monster left on the field from before (the tutorial's, when it survived) starts the combat
        // with the level's own, when it stands at rest; anything else a replay cannot start from.
        std::erase_if(arranged_, [](const Arranged& a) { return !a.creature; });
        for (const auto& child : m.creatures->children()) {
            if (child->removal_pending()) continue;
            Creature* c = child->GetComponent<Creature>();
            if (!c || c == m.fighter) continue;
            auto known = std::find_if(arranged_.begin(), arranged_.end(),
                                      [c](const Arranged& a) { return a.creature.get() == c; });
            const Square* square = c->GetSquare();
            const platform::Node* spells = c->SpellsNode();
            const bool atRest = c->GetPartyIndex() == 1 && c->GetState() == Creature::State::Standing &&
                                c->GetStaminaSpeed() == 0 && c->GetStamina() == 0.0f &&
                                c->GetAttackTime() == 0.0f && c->GetHittedTime() == 0.0f &&
                                c->GetDeadTime() == 0.0f && (!spells || spells->children().empty());
            if (known == arranged_.end() || !square || !atRest) {
                replayable_ = false;
                continue;
            }
            r.carried.push_back({known->row, square->x, square->y, c->HpMaxBase(), c->GetHp()});
            combatants_.emplace_back(c);
        }
    }
    if (tutorial && m.partyCreature[1])
        for (const auto& monster : *m.partyCreature[1]) combatants_.emplace_back(monster.get());
}

bool ReplayRecorder::Unfinished(Replay& replay, CombatSummary& summary) const {
    if (!recording_ || !replayable_) return false;
    const CombatManager& m = *manager_;
    replay = replay_;
    replay.steps = m.PlayedSteps();
    replay.outcome = Outcome::Left;
    replay.checkpoints.push_back({replay.steps, CombatStateHash(m, &platform::Engine::Get().random())});
    summary = summary_;
    summary.seconds = static_cast<double>(replay.steps) * static_cast<double>(replay.stepSeconds);
    return true;
}

void ReplayRecorder::Told() {
    if (recording_ && replayable_ && progress_) progress_();
}

void ReplayRecorder::Finish(Outcome outcome) {
    CombatManager& m = *manager_;
    replay_.steps = m.PlayedSteps();
    replay_.outcome = outcome;
    // A combat that ends with a result is hashed without the random source (what the screens draw for the
    // result is none of the combat's); one that ends after the player's inputs, with it, as the hashes along
    // the way are (so that the last of those can stand for the end of a combat the game lost).
    replay_.checkpoints.push_back(
        {replay_.steps,
         CombatStateHash(m, EndsAfterInputs(outcome) ? &platform::Engine::Get().random() : nullptr)});
    summary_.seconds = static_cast<double>(replay_.steps) * static_cast<double>(replay_.stepSeconds);
    recording_ = false;
    armed_ = false;
    ending_ = Outcome::None;
    if (replayable_ && finished_) finished_(replay_, summary_);
}

void ReplayRecorder::Hear(const combat::CombatEvent& e) {
    using Kind = combat::CombatEvent::Kind;
    switch (e.kind) {
        case Kind::Arranging:
            if (recording_) Finish(Outcome::Left);
            Begin(false);
            return;
        case Kind::Closing:
            // Closed before its result: kept as left, as it stands now.
            if (recording_) Finish(Outcome::Left);
            return;
        case Kind::Tutorial: {
            const auto step = static_cast<combat::TutorialStep>(e.amount);
            if (step == combat::TutorialStep::Creature) {
                if (recording_) Finish(Outcome::Left);
                Begin(true);
            }
            if (!recording_ || !replay_.tutorial) return;
            replay_.inputs.push_back({manager_->PlayedSteps(), Input::Kind::Tutorial, e.amount});
            if (step == combat::TutorialStep::Complete)
                Finish(e.added ? Outcome::Left : Outcome::Done);
            else
                Told();
            return;
        }
        case Kind::Arrange:
            arranged_.push_back({const_cast<Creature*>(e.creature), e.monsterIndex});
            if (armed_) combatants_.emplace_back(const_cast<Creature*>(e.creature));
            return;
        case Kind::Open:
            // Only a combat that began with an arrangement is recorded.
            if (recording_) Finish(Outcome::Left);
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
            Told();
            break;
        }
        case Kind::ControlMode:
            replay_.inputs.push_back({m.PlayedSteps(), Input::Kind::ControlMode, e.amount});
            Told();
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
