// A creature's record and what hangs on it: creation and placing, the actions it queues, its features and
// its spells. The turn cycle is in CreatureTurn.cpp, the hit points and death in CreatureVitals.cpp.
#include "combat/Creature.h"

#include <algorithm>
#include <string>

#include "combat/CombatEvents.h"
#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "combat/Logic.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "features/Spell.h"
#include "frame/SavedProgress.h"
#include "grid/Square.h"
#include "platform/engine.h"

float Creature::staminaMax = 100.0f;

namespace {

// An action's name is composed here; its room is made at start-up, not in a frame.
std::string actionName(96, '\0');

using Kind = combat::CombatEvent::Kind;

}  // namespace

Creature::Creature() {
    spellBuffer.reserve(8);
    endingSpells.reserve(8);
}

Creature::~Creature() = default;

void Creature::Init() {
    hittedTimeMax = 0.5f;
    deadTimeMax = 2.0f;
}

// Compares identity with the manager's fighter, not the type. While CreateCreature is still
// building the Fighter, that pointer is not yet set and the answer is false.
bool Creature::IsFighter() const {
    return CombatManager::i && static_cast<const Creature*>(CombatManager::i->fighter) == this;
}

// ---------------------------------------------------------------------------------------------------------
// Actions

void Creature::CreateLogic(Feature* value, Creature* target) {
    CombatManager* manager = CombatManager::i;
    if (!manager || !value) return;
    platform::Node& object =
        platform::Engine::Get().templates().Instantiate("Prefab/Logic", &manager->node(), false);
    // Composed in a kept buffer and written over the name's own text, so that making an action allocates
    // nothing.
    std::string& name = actionName;
    name.assign(value->TypeName()).append(" ").append(node().name()).append(" to ");
    if (target) name.append(target->node().name());
    object.rename(name);
    Logic* action = object.GetComponent<Logic>();
    action->feature = value;
    action->caster = this;
    action->target = target;
    manager->logic.emplace_back(action);
}

// ---------------------------------------------------------------------------------------------------------
// Creation and placing

void Creature::SetPartNodes(platform::Node* featureNode, platform::Node* spellNode) {
    features = featureNode;
    spells = spellNode;
}

// The manager and both its party lists must exist by now, and the value must be 0 or 1. The
// creature is not added to a list here; CreateCreature does that just before.
void Creature::SetPartyIndex(std::int32_t value) {
    partyIndex = value;
    CombatManager* manager = CombatManager::i;
    ally = manager->partyCreature[static_cast<std::size_t>(value)];
    if (value == 0) enemy = manager->partyCreature[1];
    if (value == 1) enemy = manager->partyCreature[0];
}

void Creature::SetPosition(Square* value) {
    // This overload emits the Place event, so the event goes out before the square is updated.
    SetPosition(value->node().world_position());
    SetSquare(value);
}

void Creature::SetPosition(platform::Vec3 position) {
    node().set_world_position(position);
    combat::Emit({.kind = Kind::Place, .creature = this, .at = node().world_position()});
}

// ---------------------------------------------------------------------------------------------------------
// Features

Feature* Creature::GetFeature(std::string_view featureTypeName) {
    // Each lookup also overwrites gottenFeature, with null when the name is not found.
    auto it = feature.find(featureTypeName);
    gottenFeature = it != feature.end() ? it->second.get() : nullptr;
    return gottenFeature.get();
}

void Creature::GainFeature(const std::string& featureTypeName) {
    Feature* f = GetFeature(featureTypeName);
    if (f) {
        f->Level(f->Level() + 1);
    } else {
        f = CreateFeature(featureTypeName);
        AddFeature(f);
    }
    if (IsFighter())
        platform::Engine::Get().settings().SetInt(SavedProgress::FeatureLevelKey(f->GetIndex()), f->Level());
    f->OnGained();
}

Feature* Creature::CreateFeature(const std::string& featureName) {
    auto it = Feature::typeIndex.find(featureName);
    if (it == Feature::typeIndex.end())
        throw ::data::TableError("feature \"" + featureName + "\" is not a row of Feature.csv");
    // A new object of its own, attached to the creature by AddFeature.
    platform::Node& object = platform::Engine::Get().scene().CreateNode(featureName);
    Feature& built = FeatureRegistry::Attach(object, featureName);
    if (const FeatureKind* kind = FeatureRegistry::Find(featureName)) built.SetAdds(kind->adds);
    built.SetIndex(it->second);
    // After the index: ExtraAttack's setter reads the table.
    built.Level(0);
    return &built;
}

void Creature::AddFeature(Feature* value) {
    value->node().SetParent(features, false);
    feature.emplace(value->node().name(), value);
    std::size_t rank = FeatureRegistry::Rank(value->node().name());
    auto at = std::find_if(featureOrder.begin(), featureOrder.end(),
                           [rank](const Ranked& r) { return r.rank > rank; });
    featureOrder.insert(at, Ranked{rank, value});
    value->SetOwner(this);
}

// ---------------------------------------------------------------------------------------------------------
// Spells

void Creature::AddSpell(Spell* spell) {
    if (!spell) return;
    spell->node().SetParent(spells, false);
    combat::Emit(
        {.kind = Kind::Spell, .creature = this, .name = spell->node().name(), .added = true, .spell = spell});
}

void Creature::AddSpell(const std::string& spellName) {
    // Checked before the spell is created, so a dead creature leaves no unattached spell object in
    // the scene. The overload taking a Spell has no such check.
    if (state == State::Dead) return;
    AddSpell(CombatManager::i->CreateSpell(spellName));
}
