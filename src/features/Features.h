// The eleven active features, each with the moments at which it acts and its Result (ExtraAttack has no
// Result: it answers the end of its owner's attack). Every other type name is a plain, passive Feature whose
// row in the registry says what its value adds to ("Health", "AttackDamage", "SpikeArmor", "Poison",
// "Shift"). Each class has its row in FeatureRegistry.cpp.
#pragma once

#include <cstdint>

#include "features/Feature.h"
#include "features/Spell.h"

// The hit: the target reacts and takes the owner's total attack damage; then the target's features hear the
// hit (spikes strike back) and the owner's hear whether it killed (a frenzy) or wounded (a poison is left).
class Attack : public Feature {
  public:
    // The basic attack, which every creature gains when it is made.
    static constexpr const char* kTypeName = "Attack";
    // A full attack gauge queues the hit on the attack target.
    void OnAttackReady(Creature& target) override;
    void Result() override;
};

// Heals its owner when an enemy dies.
class AbsorbBlood : public Feature {
  public:
    void OnEnemyDeath(Creature& dead) override;
    void Result() override;
};

// The burst around a dead creature: every creature of the dead one's party within 3 units takes the value.
class DisasterEcho : public Feature {
  public:
    DisasterEcho() { caught.reserve(8); }
    void OnEnemyDeath(Creature& dead) override;
    void Result() override;
    // Creatures nearer than this to the dead creature are caught (squares are 2 units apart, so the eight
    // neighbours are, at most 2.83 away, and a creature two squares away is not).
    static constexpr float kReach = 3.0f;

  private:
    std::vector<platform::Ref<Creature>> caught;  // the burst's copy of the party list
};

// A chance in percent of one more attack after an attack that leaves its target alive.
class ExtraAttack : public Feature {
  public:
    using Feature::Level;
    // Stores the level and caches the chance at it.
    void Level(std::int32_t value) override;
    std::int32_t Chance() const { return chance; }
    // A turn's end forgets the turn's attacks.
    void OnTurnEnd() override { attackCount = 0; }
    // After an attack: one more, on a roll of at most the chance, while the target lives and the turn has
    // not had its extra attack yet.
    bool OnAttackEnd(Creature* target) override;

  protected:
    void OnFirstFrame() override { attackCountMax = 2; }

  private:
    std::int32_t chance = 0;

  public:
    std::int32_t attackCount = 0;
    // Set to 2 before the first frame: a turn holds at most one extra attack.
    std::int32_t attackCountMax = 0;
};

// The three speed features: each puts its speed spell on its target, at its value in hundredths as the
// ratio. They differ only in who casts them on whom: "Frenzy" on its owner after a kill, "Haste" at the
// start of a turn on a random member of the owner's party (the owner included), "Slow" at the start of a
// turn on a random enemy (slower, or faster by the table's sign).
template <class SpeedSpell>
class SpeedFeature : public Feature {
  public:
    void Result() override;
};

// Built once, in Features.cpp.
extern template class SpeedFeature<SpellFrenzy>;
extern template class SpeedFeature<SpellHaste>;
extern template class SpeedFeature<SpellSlow>;

// On its owner, after an attack of its owner leaves the target dead.
class Frenzy : public SpeedFeature<SpellFrenzy> {
  public:
    void OnKill(Creature& victim) override;
};

// At the start of its owner's turn, on a roll of at most 30, on a random member of the owner's party.
class Haste : public SpeedFeature<SpellHaste> {
  public:
    void OnTurnStart() override;
};

// At the start of its owner's turn, on a roll of at most 30, on a random enemy.
class Slow : public SpeedFeature<SpellSlow> {
  public:
    void OnTurnStart() override;
};

// A shield that takes damage before the hit points, raised at the start of every combat.
class ManaShield : public Feature {
  public:
    void OnCombatStart() override;
    void Result() override;
};

// A strike at a random enemy at the end of a turn, on a roll of at most 40.
class Punishment : public Feature {
  public:
    void OnTurnEnd() override;
    void Result() override;
};

// A heal at every third turn end of a combat.
class SecondWind : public Feature {
  public:
    // Every combat counts its turns from 0.
    void OnCombatStart() override { turn = 0; }
    void OnTurnEnd() override;
    void Result() override;
    std::int32_t Turn() const { return turn; }
    void Turn(std::int32_t value) { turn = value; }

  private:
    std::int32_t turn = 0;
};

// A heal at every turn end while the hit points are at most half of the maximum.
class SurvivalInstinct : public Feature {
  public:
    void OnTurnEnd() override;
    void Result() override;
};
