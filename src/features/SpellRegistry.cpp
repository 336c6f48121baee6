#include "features/SpellRegistry.h"

#include <array>

#include "features/Spell.h"

namespace {

// A spell's icon is the picture of the feature of the same name.
const std::array<SpellKind, 5> kSpells{{
    {"Haste", &AttachSpell<SpellHaste>, 6.0f, "Image/FeatureIcon/Haste"},
    {"ManaShield", &AttachSpell<SpellManaShield>, 3600.0f, "Image/FeatureIcon/ManaShield"},
    {"Slow", &AttachSpell<SpellSlow>, 6.0f, "Image/FeatureIcon/Slow"},
    {"Frenzy", &AttachSpell<SpellFrenzy>, 4.0f, "Image/FeatureIcon/Frenzy"},
    {"Poison", &AttachSpell<SpellPoison>, 5.0f, "Image/FeatureIcon/Poison"},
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
