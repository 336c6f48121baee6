#include "features/SpellRegistry.h"

#include <array>

#include "combat/Creature.h"
#include "features/Spell.h"

namespace {

template <class T>
float FirstRatio(const Creature& holder) {
    const T* spell = holder.FirstSpell<T>();
    return spell ? spell->Ratio() : 0.0f;
}

// A spell's icon is the picture of the feature of the same name. The stamina-rate spells come first, in the
// order in which their ratios are added to the stamina rate (Slow, Haste, Frenzy).
const std::array<SpellKind, 5> kSpells{{
    {"Slow", &AttachSpell<SpellSlow>, 6.0f, "Image/FeatureIcon/Slow", &FirstRatio<SpellSlow>},
    {"Haste", &AttachSpell<SpellHaste>, 6.0f, "Image/FeatureIcon/Haste", &FirstRatio<SpellHaste>},
    {"Frenzy", &AttachSpell<SpellFrenzy>, 4.0f, "Image/FeatureIcon/Frenzy", &FirstRatio<SpellFrenzy>},
    {"ManaShield", &AttachSpell<SpellManaShield>, 3600.0f, "Image/FeatureIcon/ManaShield", nullptr},
    {"Poison", &AttachSpell<SpellPoison>, 5.0f, "Image/FeatureIcon/Poison", nullptr},
}};

}  // namespace

std::span<const SpellKind> SpellRegistry::Kinds() {
    return kSpells;
}

const SpellKind* SpellRegistry::Find(std::string_view name) {
    for (const SpellKind& kind : kSpells)
        if (kind.name == name) return &kind;
    return nullptr;
}

std::string SpellRegistry::IconOf(std::string_view name) {
    const SpellKind* kind = Find(name);
    return kind ? kind->icon : "Image/FeatureIcon/" + std::string(name);
}
