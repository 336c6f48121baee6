/*
 * Runs a spell's life from countdown to removal, and what a shield or a poison does meanwhile.
 * Expiry and a spent shield both end in Destroy, which announces the end and then marks the node
 * for removal. Until that removal the object still exists, so Ended tells a finished spell from a
 * live one.
 */
#include "features/Spell.h"

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "features/SpellRegistry.h"
#include "platform/engine.h"

float Spell::DurationOf(std::string_view spellName) {
    const SpellKind* kind = SpellRegistry::Find(spellName);
    return kind ? kind->duration : 0.0f;
}

void Spell::UpdateTime() {
    if (!CombatManager::i || !CombatManager::i->timeFlowing) return;
    time -= platform::Engine::Get().clock().frame_time();
    if (time < 0.0f) Destroy();
}

bool Spell::Ended() const {
    return node().removal_pending();
}

void Spell::Destroy() {
    if (Ended()) return;
    // Emitted before the node is destroyed, while the holder and the name can still be read from
    // it; the check above keeps it to one event per spell.
    combat::Emit({.kind = combat::CombatEvent::Kind::Spell,
                  .creature = node().GetComponentInParent<Creature>(),
                  .name = node().name(),
                  .spell = this});
    node().Destroy();
}

std::int32_t SpellManaShield::TakeDamage(std::int32_t damage) {
    std::int32_t s = hp;
    hp = s - damage;
    if (hp <= 0) Destroy();
    // With 10 left, a hit of 4 leaves 6 and passes 0; a hit of 15 ends the shield and passes 5.
    std::int32_t passed = damage - s;
    return passed < 0 ? 0 : passed;
}

void SpellPoison::UpdateTime() {
    Spell::UpdateTime();
    // The tick below still runs in the frame in which the countdown has just ended the spell, so the fifth
    // tick of a five-second poison lands.
    poisonTime += platform::Engine::Get().clock().frame_time();
    if (poisonTime > 1.0f) {
        // Takes off one second instead of zeroing, so the excess (0.02 of 1.02) counts towards the
        // next tick.
        poisonTime -= 1.0f;
        if (Creature* holder = node().GetComponentInParent<Creature>()) holder->TakeDamage(totalDamage / 5);
    }
}
