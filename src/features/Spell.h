// Spells: timed effects that sit on a creature, each on a scene object of its own under the creature's
// `spells` node, named after the spell ("Haste"). A spell counts down only while combat time flows; its icon
// on the creature's gauge goes with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/component.h"
#include "platform/object.h"

class Spell : public platform::Component {
  public:
    ~Spell() override = default;

    // One frame of countdown: while time flows, `time` falls by the frame time; below 0 the spell ends.
    virtual void UpdateTime();
    // Removes the spell's object and its icon. Calling it again does nothing.
    void Destroy();
    // Whether the spell has been destroyed (its object goes at the end of the frame).
    bool Ended() const;

    // Seconds of flowing combat time left. (Its icon on the holder's gauge is the combat interface's: made
    // and removed as it hears the spell come and go, and found by the spell, CreatureUI::SpellIconOf.)
    float time = 0.0f;

    // Durations given at creation, by spell name (SpellRegistry.cpp); 0 for a name without a row.
    static float DurationOf(std::string_view spellName);
};

class SpellManaShield : public Spell {
  public:
    void SetHp(std::int32_t value) { hp = value; }
    std::int32_t GetHp() const { return hp; }
    // Absorbs the damage; returns what passes through (never negative). A shield at 0 or less ends.
    std::int32_t TakeDamage(std::int32_t damage);

  private:
    std::int32_t hp = 0;
};

class SpellPoison : public Spell {
  public:
    // The countdown, then one tick of totalDamage / 5 once a second of flowing time; the tick that falls due
    // in the frame of expiry still lands, so a whole poison deals five ticks.
    void UpdateTime() override;
    std::int32_t TotalDamage() const { return totalDamage; }
    void TotalDamage(std::int32_t value) { totalDamage = value; }

  private:
    std::int32_t totalDamage = 0;
    float poisonTime = 0.0f;
};

// The three stamina-rate spells, "Haste", "Slow" and "Frenzy": one class that only holds the ratio its
// feature gave it, with the kind as a parameter so that each kind is a type of its own (a creature looks up
// the first spell of each kind, and a "Haste" never answers for a "Slow").
enum class SpeedSpellKind { Haste, Slow, Frenzy };

template <SpeedSpellKind kind>
class SpellSpeed : public Spell {
  public:
    float Ratio() const { return ratio; }
    void Ratio(float value) { ratio = value; }

  private:
    float ratio = 0.0f;
};

using SpellHaste = SpellSpeed<SpeedSpellKind::Haste>;
using SpellSlow = SpellSpeed<SpeedSpellKind::Slow>;
using SpellFrenzy = SpellSpeed<SpeedSpellKind::Frenzy>;
