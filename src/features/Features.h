// The eleven active features. Each overrides Result (except ExtraAttack, whose effect lives in the action
// pipeline); every other type name is a plain, passive Feature whose value other code reads where it acts
// ("Health", "AttackDamage", "SpikeArmor", "Poison", "Shift").
#pragma once

#include <cstdint>

#include "features/Feature.h"
#include "features/Spell.h"

// The hit: the target reacts, takes the owner's total attack damage, may return "SpikeArmor" damage, sets
// off the owner's Frenzy on a kill and keeps the owner's "Poison" when it survives.
class Attack : public Feature {
  public:
    void Result() override;
};

// Heals its owner when an enemy dies.
class AbsorbBlood : public Feature {
  public:
    void Result() override;
};

// The burst around a dead creature: every creature of the dead one's party within 3 units takes the value.
class DisasterEcho : public Feature {
  public:
    void Result() override;
    // Creatures nearer than this to the dead creature are caught (squares are 2 units apart, so the eight
    // neighbours are, at most 2.83 away, and a creature two squares away is not).
    static constexpr float kReach = 3.0f;
};

// A chance in percent of one more attack after an attack that leaves its target alive.
class ExtraAttack : public Feature {
  public:
    using Feature::Level;
    // Stores the level and caches the chance at it.
    void Level(std::int32_t value) override;
    std::int32_t Chance() const { return chance; }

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

using Frenzy = SpeedFeature<SpellFrenzy>;
using Haste = SpeedFeature<SpellHaste>;
using Slow = SpeedFeature<SpellSlow>;

// A shield that takes damage before the hit points, raised at the start of every combat.
class ManaShield : public Feature {
  public:
    void Result() override;
};

// A strike at a random enemy at the end of a turn.
class Punishment : public Feature {
  public:
    void Result() override;
};

// A heal at every third turn end of a combat.
class SecondWind : public Feature {
  public:
    void Result() override;
    std::int32_t Turn() const { return turn; }
    void Turn(std::int32_t value) { turn = value; }

  private:
    std::int32_t turn = 0;
};

// A heal at every turn end while the hit points are at most half of the maximum.
class SurvivalInstinct : public Feature {
  public:
    void Result() override;
};
