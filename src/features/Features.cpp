#include "features/Features.h"

#include <string>
#include <vector>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "features/FeatureRegistry.h"
#include "features/Spell.h"
#include "platform/engine.h"
#include "platform/node.h"

namespace {

// Builds the spell the feature's row names, lets `set` give it its value, and puts it on `holder`.
template <class T, class Set>
void CastSpell(const Feature& caster, Creature* holder, Set set) {
    const FeatureKind* kind = FeatureRegistry::Find(caster.TypeName());
    Spell* spell = CombatManager::i->CreateSpell(kind ? kind->spell : std::string());
    if (auto* typed = dynamic_cast<T*>(spell)) set(*typed);
    holder->AddSpell(spell);
}

platform::Random& Random() {
    return platform::Engine::Get().random();
}

// A random creature of a party list (a uniform index), or nullptr for an empty one.
Creature* AnyOf(const std::shared_ptr<PartyList>& party) {
    if (!party || party->empty()) return nullptr;
    auto pick = Random().Range(0, static_cast<std::int32_t>(party->size()));
    return (*party)[static_cast<std::size_t>(pick)].get();
}

}  // namespace

void Attack::OnAttackReady(Creature& aimed) {
    if (Creature* self = owner.get()) self->CreateLogic(this, &aimed);
}

void Attack::Result() {
    Creature* self = owner.get();
    Creature* hit = target.get();
    if (!self || !hit) return;

    hit->ReactToHit();
    hit->TakeDamage(self->GetTotalAttackDamage());

    // The rest runs whatever the damage did: a corpse still returns its spikes and still sets off Frenzy.
    // The target's features hear the hit first, then the attacker's hear whether it killed.
    hit->Announce([self](Feature& f) { f.OnHitBy(*self); });
    if (hit->GetState() == Creature::State::Dead)
        self->Announce([hit](Feature& f) { f.OnKill(*hit); });
    else
        self->Announce([hit](Feature& f) { f.OnWound(*hit); });
}

void AbsorbBlood::OnEnemyDeath(Creature&) {
    if (Creature* self = owner.get()) self->CreateLogic(this, self);
}

void AbsorbBlood::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}

void DisasterEcho::OnEnemyDeath(Creature& dead) {
    if (Creature* self = owner.get()) self->CreateLogic(this, &dead);
}

void DisasterEcho::Result() {
    Creature* dead = target.get();
    if (!dead) return;
    std::int32_t damage = GetPropertyValue();
    platform::Vec3 centre = dead->node().world_position();
    // A copy of the dead creature's party list: creatures caught by the burst die during the loop and leave
    // the list. (Kept between bursts, so that a burst in a frame allocates nothing.)
    caught.clear();
    if (dead->GetAlly()) caught.assign(dead->GetAlly()->begin(), dead->GetAlly()->end());
    for (auto& ref : caught) {
        Creature* c = ref.get();
        if (!c || c == dead) continue;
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

bool ExtraAttack::OnAttackEnd(Creature* aimed) {
    attackCount += 1;
    if (attackCount >= attackCountMax || !aimed || aimed->GetState() == Creature::State::Dead) return false;
    return Random().Roll() <= chance;
}

template <class SpeedSpell>
void SpeedFeature<SpeedSpell>::Result() {
    if (Creature* t = target.get()) {
        float ratio = static_cast<float>(GetPropertyValue()) * 0.01f;
        CastSpell<SpeedSpell>(*this, t, [ratio](SpeedSpell& s) { s.Ratio(ratio); });
    }
}

// The body of Result is visible only here and the header declares these extern, so another speed
// spell needs a line in both places.
template class SpeedFeature<SpellFrenzy>;
template class SpeedFeature<SpellHaste>;
template class SpeedFeature<SpellSlow>;

void Frenzy::OnKill(Creature&) {
    if (Creature* self = owner.get()) self->CreateLogic(this, self);
}

void Haste::OnTurnStart() {
    Creature* self = owner.get();
    if (!self) return;
    std::int32_t roll = Random().Roll();
    // The owner's own party, the owner included.
    if (roll <= 30 && self->GetAlly() && !self->GetAlly()->empty())
        self->CreateLogic(this, AnyOf(self->GetAlly()));
}

void Slow::OnTurnStart() {
    Creature* self = owner.get();
    if (!self) return;
    std::int32_t roll = Random().Roll();
    if (roll <= 30)
        if (Creature* victim = self->GetRandomEnemy()) self->CreateLogic(this, victim);
}

void ManaShield::OnCombatStart() {
    if (Creature* self = owner.get()) self->CreateLogic(this, self);
}

void ManaShield::Result() {
    if (Creature* t = target.get()) {
        std::int32_t shield = GetPropertyValue();
        CastSpell<SpellManaShield>(*this, t, [shield](SpellManaShield& s) { s.SetHp(shield); });
    }
}

void Punishment::OnTurnEnd() {
    Creature* self = owner.get();
    if (!self || !self->GetEnemy() || self->GetEnemy()->empty()) return;
    std::int32_t roll = Random().Roll();
    if (roll <= 40) self->CreateLogic(this, AnyOf(self->GetEnemy()));
}

void Punishment::Result() {
    if (Creature* t = target.get()) t->TakeDamage(GetPropertyValue());
}

void SecondWind::OnTurnEnd() {
    turn += 1;
    if (turn % 3 == 0)
        if (Creature* self = owner.get()) self->CreateLogic(this, self);
}

void SecondWind::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}

void SurvivalInstinct::OnTurnEnd() {
    Creature* self = owner.get();
    if (self && static_cast<float>(self->GetHp()) <= static_cast<float>(self->GetHpMax()) * 0.5f)
        self->CreateLogic(this, self);
}

void SurvivalInstinct::Result() {
    if (Creature* t = target.get()) t->Heal(GetPropertyValue());
}
