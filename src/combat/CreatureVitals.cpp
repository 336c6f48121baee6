// A creature's vitals: its attack damage and hit points, damage through the mana shield, healing, and the
// three ways its presence in a combat ends: death, removal and revival.
#include <algorithm>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Saturating.h"
#include "features/Feature.h"
#include "features/Spell.h"
#include "grid/PathManager.h"
#include "grid/Square.h"

namespace {

using Kind = combat::CombatEvent::Kind;

}  // namespace

void Creature::HpMaxBase(std::int32_t value) {
    hpMaxBase = value;
    UpdateHpMax();
}

std::int32_t Creature::GetTotalAttackDamage() {
    std::int32_t total = attackDamage;
    // The value of "Attack", which every creature has, then that of "AttackDamage".
    Announce([&total](const Feature& f) {
        if (std::int32_t bonus = f.AttackDamageBonus()) total = combat::SaturatingAdd(total, bonus);
    });
    return total;
}

void Creature::TakeDamage(std::int32_t damage) {
    std::int32_t passed = damage;
    // Only one shield is asked; what it lets through goes straight to hp, not to a second shield.
    if (auto* shield = FirstSpell<SpellManaShield>()) passed = shield->TakeDamage(damage);
    hp = combat::SaturatingSub(hp, passed);
    UpdateHpBar();
    // The event reports what reached hp, not the loss after clamping: damage 10 with 4 let through
    // at 3 hit points gives amount 4, absorbed 6 and hpAfter 0.
    combat::Emit({.kind = Kind::Damage,
                  .creature = this,
                  .amount = passed,
                  .hpAfter = hp > 0 ? hp : 0,
                  .absorbed = damage - passed});
    if (hp > 0) return;
    hp = 0;
    UpdateHpBar();
    // A dead creature can still be hit while present; this test keeps its death from being carried
    // out twice.
    if (state != State::Dead) Die();
}

void Creature::Heal(std::int32_t value) {
    hp = combat::SaturatingAdd(hp, value);
    UpdateHpBar();
    if (hp > hpMax) {
        hp = hpMax;
        UpdateHpBar();
    }
    // The amount is what was asked for, not what was gained: healing 5 at 8 of 10 reports amount 5
    // and hpAfter 10.
    combat::Emit({.kind = Kind::Heal, .creature = this, .amount = value, .hpAfter = hp});
}

void Creature::Die() {
    ResetAttack();
    DestroyAllSpell();
    state = State::Dead;
    hp = 0;
    UpdateHpBar();
    stamina = 0.0f;
    if (ally) std::erase_if(*ally, [this](const platform::Ref<Creature>& c) { return c.get() == this; });
    combat::Emit({.kind = Kind::Death, .creature = this});

    CombatManager* manager = CombatManager::i;
    if (manager && manager->GetResult() == CombatManager::Result::None && !manager->deathsDecideNothing)
        manager->CheckResult();

    // Only the first creature of the enemy list answers a death.
    if (enemy && !enemy->empty()) {
        Creature* first = enemy->front().get();
        // Its features answer, in the registry's order (a burst around the dead, then a heal).
        if (first) first->Announce([this](Feature& f) { f.OnEnemyDeath(*this); });
    }
}

void Creature::Revive() {
    state = State::Standing;
    hp = hpMax;
    UpdateHpBar();
    deadTime = 0.0f;
    combat::Emit({.kind = Kind::Revive, .creature = this});
    // Back in its party list, once: a creature revived while alive is not listed twice.
    if (ally && std::none_of(ally->begin(), ally->end(), [this](const auto& c) { return c.get() == this; }))
        ally->push_back(this);
}

void Creature::Destroy() {
    if (PathManager* grid = PathManager::i) {
        grid->RemoveEverClosedSquare(square);
        grid->RemoveEverClosedSquare(nextSquare);
    }
    if (square && square->creature.get() == this) square->creature.reset();
    // Die has already done this for a dead creature; it matters for one removed while alive.
    if (ally) std::erase_if(*ally, [this](const platform::Ref<Creature>& c) { return c.get() == this; });
    node().Destroy();
    // The object goes only at the end of the frame, so `this` can still be passed to the
    // listeners.
    combat::Emit({.kind = Kind::Removed, .creature = this});
}

void Creature::DestroyAllSpell() {
    if (!spells) return;
    // Collected first: each Destroy marks a spell and its icon. (A buffer of its own: a poison tick that
    // kills ends the spells while the tick's own copy of them is being walked.)
    endingSpells.clear();
    for (auto& child : spells->children())
        if (auto* s = child->GetComponent<Spell>()) endingSpells.push_back(s);
    for (Spell* s : endingSpells) s->Destroy();
}

void Creature::InitHp(std::int32_t value) {
    hpMaxBase = value;
    UpdateHpMax();
    // Must follow UpdateHpMax, so that the creature starts full with "Health" included: a value of
    // 20 with "Health" 5 starts at 25.
    hp = hpMax;
    UpdateHpBar();
}

// Stores the value as given, with no limit at hpMax and no death at 0; those rules are in Heal and
// TakeDamage.
void Creature::SetHp(std::int32_t value) {
    hp = value;
    UpdateHpBar();
}

// Leaves hpMaxBase alone, so the next UpdateHpMax replaces this value.
void Creature::SetHpMax(std::int32_t value) {
    hpMax = value;
    UpdateHpBar();
}

void Creature::UpdateHpBar() {
    combat::Emit({.kind = Kind::Vitals, .creature = this, .hpAfter = hp, .hpMax = hpMax});
}

void Creature::UpdateHpMax() {
    std::int32_t health = 0;
    // What "Health" adds.
    Announce([&health](const Feature& f) {
        if (std::int32_t bonus = f.HpMaxBonus()) health = combat::SaturatingAdd(health, bonus);
    });
    hpMax = combat::SaturatingAdd(hpMaxBase, health);
    UpdateHpBar();
}
