/*
 * Carries out what the active features do to their target. Apart from Attack, which hits for its
 * owner's total attack damage, each Result reads the table value at the current level and damages,
 * heals or casts a spell with it. The target must be set beforehand; without one, Result does
 * nothing. CombatManager::i must exist before a spell is cast or a burst shown.
 */
#include "features/Features.h"

#include <string>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "features/Spell.h"
#include "platform/engine.h"
#include "platform/node.h"

namespace {

// Builds the spell, lets `set` give it its value, and puts it on `holder`.
template <class T, class Set>
void CastSpell(const std::string& spellName, Creature* holder, Set set) {
    Spell* spell = CombatManager::i->CreateSpell(spellName);
    // The value goes in before AddSpell, so the holder does not receive a T still at its default,
    // such as a shield with 0 hp.
    if (auto* typed = dynamic_cast<T*>(spell)) set(*typed);
    holder->AddSpell(spell);
}

}  // namespace

void Attack::Result() {
    Creature* self = owner.get();
    Creature* hit = target.get();
    if (!self || !hit) return;

    hit->ReactToHit();
    hit->TakeDamage(self->GetTotalAttackDamage());

    // The rest runs whatever the damage did: a corpse still returns its spikes and still sets off Frenzy.
    if (Feature* spikes = hit->GetFeature("SpikeArmor")) self->TakeDamage(spikes->GetPropertyValue());
    if (hit->GetState() == Creature::State::Dead) {
        if (Feature* frenzy = self->GetFeature("Frenzy")) self->CreateLogic(frenzy, self);
    }
    if (hit->GetState() != Creature::State::Dead) {
        if (Feature* poison = self->GetFeature("Poison")) {
            // The table value is the damage of the whole poison, not of one tick: 20 lands as 4 a
            // tick.
            std::int32_t total = poison->GetPropertyValue();
            CastSpell<SpellPoison>("Poison", hit, [total](SpellPoison& p) { p.TotalDamage(total); });
        }
    }
}

void AbsorbBlood::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}

void DisasterEcho::Result() {
    Creature* dead = target.get();
    if (!dead) return;
    std::int32_t damage = GetPropertyValue();
    platform::Vec3 centre = dead->node().world_position();
    // A copy of the dead creature's party list: creatures caught by the burst die during the loop and leave
    // the list.
    std::vector<platform::Ref<Creature>> caught =
        dead->GetAlly() ? *dead->GetAlly() : std::vector<platform::Ref<Creature>>{};
    for (auto& ref : caught) {
        Creature* c = ref.get();
        if (!c || c == dead) continue;
        // Taken before the damage, so the effect shows where the creature stood when it was hit.
        platform::Vec3 at = c->node().world_position();
        if (platform::Vec3::Distance(at, centre) < kReach) {
            c->TakeDamage(damage);
            CombatManager::i->ShowWorldEffect("CreatureEffect", at, 0.6f);
        }
    }
    CombatManager::i->ShowWorldEffect("AreaEffect", centre, 1.5f);
}

void ExtraAttack::Level(std::int32_t value) {
    // Stored first, because GetPropertyValue reads level. The index must already be set, or the
    // chance comes from row 0.
    level = value;
    chance = GetPropertyValue();
}

template <class SpeedSpell>
void SpeedFeature<SpeedSpell>::Result() {
    if (Creature* t = target.get()) {
        // The table holds hundredths: 25 becomes 0.25 and -25 becomes -0.25.
        float ratio = static_cast<float>(GetPropertyValue()) * 0.01f;
        CastSpell<SpeedSpell>(SpeedSpell::kName, t, [ratio](SpeedSpell& s) { s.Ratio(ratio); });
    }
}

// The body of Result is visible only here and the header declares these extern, so another speed
// spell needs a line in both places.
template class SpeedFeature<SpellFrenzy>;
template class SpeedFeature<SpellHaste>;
template class SpeedFeature<SpellSlow>;

void ManaShield::Result() {
    if (Creature* t = target.get()) {
        std::int32_t shield = GetPropertyValue();
        CastSpell<SpellManaShield>("ManaShield", t, [shield](SpellManaShield& s) { s.SetHp(shield); });
    }
}

void Punishment::Result() {
    if (Creature* t = target.get()) t->TakeDamage(GetPropertyValue());
}

void SecondWind::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}

void SurvivalInstinct::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}
