// A creature's turn cycle: the state machine the combat manager ticks while combat time flows (the stamina
// gauge, the turn's start with its target, the walk square by square, the attack gauge, the hit recovery and
// the death timer), the end of a turn with its turn-end features, and the squares it holds.
#include <algorithm>
#include <cstdlib>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Logic.h"
#include "features/Feature.h"
#include "features/Features.h"
#include "features/Spell.h"
#include "features/SpellRegistry.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/engine.h"

namespace {

// Walking speed in world units a second at moveRatio 1.
constexpr float kWalkSpeed = 1.7f;
// A creature has arrived when it is nearer than this to its next square.
constexpr float kArrival = 0.01f;

float FrameTime() {
    return platform::Engine::Get().clock().frame_time();
}

using Kind = combat::CombatEvent::Kind;

}  // namespace

void Creature::UpdateCreature() {
    // Clearing the switch before Die makes it fire once. Die runs ahead of the state step, so the
    // death timer already counts in this same tick.
    if (dieTesting) {
        dieTesting = false;
        Die();
    }
    UpdateState();
    // A copy of the spells: a countdown can end its spell, and a poison tick can kill and end them all.
    spellBuffer.clear();
    if (spells)
        for (auto& child : spells->children())
            if (auto* s = child->GetComponent<Spell>()) spellBuffer.push_back(s);
    // The pointers stay valid through the loop even when one countdown ends other spells, because
    // spell objects go only at the end of the frame.
    for (Spell* s : spellBuffer) s->UpdateTime();
}

float Creature::StaminaMultiplier() const {
    float multiplier = 1.0f;
    // The ratio of each stamina-rate spell (the oldest of its kind), in the spell registry's order. A kind
    // the creature does not carry adds 0, which leaves the sum as it is.
    for (const SpellKind& kind : SpellRegistry::Kinds())
        if (kind.staminaRatio) multiplier += kind.staminaRatio(*this);
    return multiplier;
}

void Creature::UpdateState() {
    switch (state) {
        case State::Standing:
            stamina += StaminaMultiplier() * (FrameTime() * static_cast<float>(staminaSpeed));
            // Strictly above the top, so a gauge at exactly staminaMax waits one more tick. It is
            // then held at the top for the whole turn, until EndTurn empties it.
            if (stamina > staminaMax) {
                stamina = staminaMax;
                StartTurn();
            }
            break;
        // The tick advances nothing here: the turn waits for the pick, and a hit or LeaveTurn can
        // also take the creature out of this state.
        case State::Selecting:
            break;
        case State::Moving:
            UpdateStateMoving();
            break;
        case State::Attacking:
            UpdateAttacking();
            break;
        case State::Hitted:
            hittedTime += FrameTime();
            if (hittedTime > hittedTimeMax) {
                hittedTime = 0.0f;
                combat::Emit({.kind = Kind::Hit, .creature = this, .added = false});
                // The interrupted turn resumes from what ReactToHit left in place. A reserved
                // square continues the walk, a target alone restarts the attack from an empty
                // gauge, and a creature hit between turns goes back to filling its stamina.
                if (nextSquare)
                    state = State::Moving;
                else if (attackTarget)
                    StartAttack();
                else
                    state = State::Standing;
            }
            break;
        case State::Dead:
            deadTime += FrameTime();
            if (deadTime > deadTimeMax) {
                deadTime = deadTimeMax;
                // The Fighter stays in this state with its timer held at the maximum until Revive;
                // other creatures are removed.
                if (!IsFighter()) Destroy();
            }
            break;
    }
}

void Creature::StartTurn() {
    // The features that act at a turn's start (in the registry's order, each with its own roll) come before
    // the target is drawn.
    Announce([](Feature& f) { f.OnTurnStart(); });

    CombatManager* manager = CombatManager::i;
    if (manager->GetControlMode() == CombatManager::ControlMode::Auto) {
        attackTarget = GetRandomEnemy();
        // A full gauge without a fight (the tutorial's stamina step).
        if (manager->turnsDrawNoTarget) attackTarget.reset();
        combat::Emit({.kind = Kind::Turn, .creature = this, .other = attackTarget.get()});
        DetermineResponse();
        return;
    }

    attackTarget = GetRandomEnemy();
    combat::Emit({.kind = Kind::Turn, .creature = this, .other = attackTarget.get()});
    if (partyIndex == 0) {
        if (attackTarget) {
            state = State::Selecting;
            combat::Emit({.kind = Kind::Select, .creature = this});
        } else {
            EndTurn();
        }
        return;
    }
    DetermineResponse();
}

void Creature::DetermineResponse() {
    if (Creature* target = attackTarget.get(); target && square && target->square) {
        if (std::abs(target->square->x - square->x) <= 1 && std::abs(target->square->y - square->y) <= 1) {
            StartAttack();
            return;
        }
        if (PathManager::i) {
            const std::vector<Square*>* path = PathManager::i->FindRoute(square, target->square);
            if (path && path->size() >= 2) {
                SetNextSquare((*path)[1]);
                state = State::Moving;
                return;
            }
        }
    }
    EndTurn();
}

void Creature::StartAttack() {
    state = State::Attacking;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = true});
}

void Creature::UpdateStateMoving() {
    if (!nextSquare) {
        // Nothing to walk to (a walk cut short between combats): the turn ends.
        EndTurn();
        return;
    }
    platform::Vec3 goal = nextSquare->node().world_position();
    // At moveRatio 1 a frame of 0.1 seconds covers 0.17 units. MoveTowards stops at the goal
    // instead of passing it, so a long frame cannot overshoot the square.
    SetPosition(
        platform::Vec3::MoveTowards(node().world_position(), goal, FrameTime() * kWalkSpeed * moveRatio));
    if (platform::Vec3::Distance(node().world_position(), goal) < kArrival) {
        // The hold must move first: DetermineResponse measures from `square` and may reserve a new
        // next square, which SetSquare would clear if it ran afterwards.
        SetSquare(nextSquare);
        DetermineResponse();
    }
}

void Creature::UpdateAttacking() {
    float bonus = 0.0f;
    Announce([&bonus](const Feature& f) { bonus += f.AttackRateBonus(); });
    float multiplier = 1.0f + bonus;
    attackTime += multiplier * (FrameTime() * static_cast<float>(attackSpeed));
    if (attackTime > attackTimeMax) {
        attackTime = attackTimeMax;
        Creature* target = attackTarget.get();
        if (!target) {
            EndTurn();
            return;
        }
        // The attack ("Attack") queues its hit.
        Announce([target](Feature& f) { f.OnAttackReady(*target); });
    }
}

void Creature::EndTurn() {
    attackTarget.reset();
    stamina = 0.0f;
    attackTime = 0.0f;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});

    // The features that act at a turn's end, in the registry's order: a count of the turn's attacks is
    // forgotten before any of them queues its action.
    Announce([](Feature& f) { f.OnTurnEnd(); });
    if (state != State::Dead) state = State::Standing;
}

// The target and the reserved square are kept so that the recovery can resume the turn. A second
// hit restarts the recovery: with a maximum of 0.5 seconds, a hit at 0.3 delays the end to about
// 0.8.
void Creature::ReactToHit() {
    if (state == State::Dead) return;
    state = State::Hitted;
    hittedTime = 0.0f;
    combat::Emit({.kind = Kind::Hit, .creature = this, .added = true});
    ResetAttack();
}

void Creature::LeaveTurn() {
    // Stamina is not touched on either path; EmptyStamina does that separately.
    if (state == State::Standing || state == State::Dead) return;
    attackTarget.reset();
    attackTime = 0.0f;
    hittedTime = 0.0f;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});
    combat::Emit({.kind = Kind::Hit, .creature = this, .added = false});
    state = State::Standing;
}

void Creature::ResetAttack() {
    attackTime = 0.0f;
    combat::Emit({.kind = Kind::AttackGauge, .creature = this, .added = false});
    CombatManager* manager = CombatManager::i;
    if (!manager) return;
    // The attack that has not started yet is withdrawn; its object goes with it.
    std::erase_if(manager->logic, [this](const platform::Ref<Logic>& ref) {
        Logic* l = ref.get();
        // Only a waiting action may go. One already in Causing or Resulting runs to its end, and
        // so do this creature's queued actions of features other than Attack.
        if (!l || l->GetState() != Logic::State::None || l->caster.get() != this) return false;
        if (!dynamic_cast<Attack*>(l->feature.get())) return false;
        l->node().Destroy();
        return true;
    });
}

Creature* Creature::GetRandomEnemy() {
    // Cleared first, so with no enemies left GetRandomEnemyResult gives nothing rather than the
    // previous draw.
    gottenRandomEnemy.reset();
    if (enemy && !enemy->empty()) {
        auto pick = platform::Engine::Get().random().Range(0, static_cast<std::int32_t>(enemy->size()));
        gottenRandomEnemy = (*enemy)[static_cast<std::size_t>(pick)];
    }
    return gottenRandomEnemy.get();
}

void Creature::SetSquare(Square* value) {
    PathManager* grid = PathManager::i;
    if (grid) grid->RemoveEverClosedSquare(square);
    if (square && square->creature.get() == this) square->creature.reset();
    Square* former = square;
    square = value;
    if (square) {
        if (grid) grid->AddEverClosedSquare(square);
        square->creature = this;
    }
    // One closing of the former next square goes; its mark is left as it is (it is now the held square's
    // or already cleared).
    if (grid && nextSquare) {
        auto& closed = grid->everClosedSquare;
        if (auto it = std::find(closed.begin(), closed.end(), nextSquare); it != closed.end())
            closed.erase(it);
    }
    nextSquare = nullptr;
    if (square) combat::Emit({.kind = Kind::Move, .creature = this, .square = square, .from = former});
}

// A walker holds two squares, the one it leaves and the one it heads for. The next square is
// closed as soon as the step begins, but its `creature` is set only on arrival, in SetSquare.
void Creature::SetNextSquare(Square* value) {
    nextSquare = value;
    if (PathManager::i) PathManager::i->AddEverClosedSquare(nextSquare);
}
