#include "features/FeatureRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "features/Feature.h"
#include "features/Features.h"

namespace {

using Adds = FeatureKind::Adds;

std::string Icon(std::string_view name) {
    return "Image/FeatureIcon/" + std::string(name);
}

// In the order in which a creature's features answer a moment (see the header): the attack; at a turn's end
// "ExtraAttack" forgets the turn's attacks before "SurvivalInstinct", "SecondWind" and "Punishment" act; at a
// turn's start "Slow" before "Haste"; at a death "DisasterEcho" before "AbsorbBlood"; the passive features
// last, "Attack" adding to the damage before "AttackDamage".
std::deque<FeatureKind>& Rows() {
    static std::deque<FeatureKind> rows{
        {Attack::kTypeName, &AttachFeature<Attack>, Adds::AttackDamage, "", "Hit", true, Icon("Attack")},
        {"ExtraAttack", &AttachFeature<ExtraAttack>, Adds::Nothing, "", "", false, Icon("ExtraAttack")},
        {"SurvivalInstinct", &AttachFeature<SurvivalInstinct>, Adds::Nothing, "", "Heal", false,
         Icon("SurvivalInstinct")},
        {"SecondWind", &AttachFeature<SecondWind>, Adds::Nothing, "", "Heal", false, Icon("SecondWind")},
        {"Punishment", &AttachFeature<Punishment>, Adds::Nothing, "", "Hit", false, Icon("Punishment")},
        {"Slow", &AttachFeature<Slow>, Adds::Nothing, "Slow", "Slow", false, Icon("Slow")},
        {"Haste", &AttachFeature<Haste>, Adds::Nothing, "Haste", "Haste", false, Icon("Haste")},
        {"ManaShield", &AttachFeature<ManaShield>, Adds::Nothing, "ManaShield", "ManaShield", false,
         Icon("ManaShield")},
        {"Frenzy", &AttachFeature<Frenzy>, Adds::Nothing, "Frenzy", "Frenzy", false, Icon("Frenzy")},
        {"DisasterEcho", &AttachFeature<DisasterEcho>, Adds::Nothing, "", "Hit", true, Icon("DisasterEcho")},
        {"AbsorbBlood", &AttachFeature<AbsorbBlood>, Adds::Nothing, "", "Heal", false, Icon("AbsorbBlood")},
        {"Health", &AttachFeature<Feature>, Adds::HpMax, "", "", false, Icon("Health")},
        {"AttackDamage", &AttachFeature<Feature>, Adds::AttackDamage, "", "", false, Icon("AttackDamage")},
        {"SpikeArmor", &AttachFeature<Feature>, Adds::ReturnedDamage, "", "", false, Icon("SpikeArmor")},
        {"Poison", &AttachFeature<Feature>, Adds::PoisonOnHit, "Poison", "", false, Icon("Poison")},
        {"Shift", &AttachFeature<Feature>, Adds::AttackRate, "", "", false, Icon("Shift")},
    };
    return rows;
}

}  // namespace

const std::deque<FeatureKind>& FeatureRegistry::Kinds() {
    return Rows();
}

const FeatureKind* FeatureRegistry::Find(std::string_view name) {
    for (const FeatureKind& kind : Rows())
        if (kind.name == name) return &kind;
    return nullptr;
}

std::size_t FeatureRegistry::Rank(std::string_view name) {
    const auto& rows = Rows();
    for (std::size_t rank = 0; rank < rows.size(); ++rank)
        if (rows[rank].name == name) return rank;
    return rows.size();
}

const std::string& FeatureRegistry::IconOf(std::string_view name) {
    const FeatureKind* kind = Find(name);
    if (kind && !kind->icon.empty()) return kind->icon;
    // A name with no row of its own: its picture's path is made in a room kept for it.
    static std::string made;
    made = Icon(name);
    return made;
}

Feature& FeatureRegistry::Attach(platform::Node& node, std::string_view name) {
    const FeatureKind* kind = Find(name);
    return kind ? kind->attach(node) : node.AddComponent<Feature>();
}

FeatureRegistry::Registration FeatureRegistry::Register(FeatureKind kind) {
    if (kind.name.empty() || !kind.attach)
        throw std::invalid_argument("a feature's row needs a name and a class");
    if (Find(kind.name)) throw std::invalid_argument("the feature \"" + kind.name + "\" has a row already");
    if (kind.icon.empty()) kind.icon = Icon(kind.name);
    std::string name = kind.name;
    Rows().push_back(std::move(kind));
    return Registration(std::move(name));
}

FeatureRegistry::Registration::~Registration() {
    if (name_.empty()) return;
    auto& rows = Rows();
    std::erase_if(rows, [this](const FeatureKind& kind) { return kind.name == name_; });
}
