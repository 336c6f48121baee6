// The one table of the game's spells: for every spell name, its class, its duration, its icon and, for the
// stamina-rate spells, what it adds to the stamina rate. The feature that casts a spell names it in its own
// row (FeatureRegistry.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/node.h"

class Creature;
class Spell;

struct SpellKind {
    std::string name;
    // Builds the spell's component on its object.
    Spell& (*attach)(platform::Node&) = nullptr;
    // Seconds of flowing combat time it lasts from its creation.
    float duration = 0.0f;
    // The picture of its icon on the holder's gauge.
    std::string icon;
    // A stamina-rate spell: the ratio it adds to its holder's stamina rate (that of the oldest spell of its
    // kind on the holder, 0 when it carries none); null for the others.
    float (*staminaRatio)(const Creature& holder) = nullptr;
};

template <class T>
Spell& AttachSpell(platform::Node& node) {
    return node.AddComponent<T>();
}

class SpellRegistry {
  public:
    static std::span<const SpellKind> Kinds();
    // The row of a spell name, or nullptr.
    static const SpellKind* Find(std::string_view name);
    // The spell's icon: its row's, or "Image/FeatureIcon/" + name for a name without a row.
    static std::string IconOf(std::string_view name);
};
