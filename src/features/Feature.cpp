#include "features/Feature.h"

#include <string>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "data/TableError.h"
#include "features/Spell.h"
#include "platform/node.h"

::data::LazyTable Feature::data{"Feature"};
std::map<std::string, std::int32_t, std::less<>> Feature::typeIndex;

void Feature::InitClass() {
    const Table& rows = data.rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        auto cell = rows[row].find("TypeName");
        if (cell == rows[row].end())
            throw ::data::TableError("Feature.csv row " + std::to_string(row) + " has no \"TypeName\" cell");
        // Adds, never overwrites: a type name given twice keeps its first row.
        typeIndex.try_emplace(cell->second.AsText(), static_cast<std::int32_t>(row));
    }
}

void Feature::ResetClass() {
    data.Reset();
    // The index holds positions in the rows just dropped, so it goes with them; InitClass must run
    // again to refill it.
    typeIndex.clear();
}

std::int32_t Feature::GetPropertyValue() const {
    const TableRow& row = Row();
    // Columns are named by level, so level 3 reads the cell under "3".
    std::string column = std::to_string(level);
    auto cell = row.find(column);
    if (cell == row.end())
        throw ::data::TableError("Feature.csv row " + std::to_string(index) + " (" + TypeName() +
                                 ") has no value column \"" + column + "\"");
    return cell->second.AsInt();
}

void Feature::SetOwner(Creature* value) {
    owner = value;
}

void Feature::SetTarget(Creature* value) {
    target = value;
}

const std::string& Feature::TypeName() const {
    return node().name();
}

// ---------------------------------------------------------------------------------------------------------
// What a passive feature's value does, as its row names it (a class of its own answers these moments itself)

void Feature::OnAttackReady(Creature&) {}

bool Feature::OnAttackEnd(Creature*) {
    return false;
}

void Feature::OnHitBy(Creature& attacker) {
    // Spikes: the attacker takes the value back on every hit, also on the hit that kills the owner.
    if (adds == FeatureKind::Adds::ReturnedDamage) attacker.TakeDamage(GetPropertyValue());
}

void Feature::OnWound(Creature& target) {
    // Poison on the blade: a target that lives through the hit keeps a poison of the value's total damage.
    if (adds != FeatureKind::Adds::PoisonOnHit || !CombatManager::i) return;
    const FeatureKind* kind = FeatureRegistry::Find(TypeName());
    Spell* spell = CombatManager::i->CreateSpell(kind ? kind->spell : std::string());
    if (auto* poison = dynamic_cast<SpellPoison*>(spell)) poison->TotalDamage(GetPropertyValue());
    target.AddSpell(spell);
}

void Feature::OnKill(Creature&) {}

void Feature::OnEnemyDeath(Creature&) {}

void Feature::OnGained() {
    if (adds == FeatureKind::Adds::HpMax)
        if (Creature* c = owner.get()) c->UpdateHpMax();
}

std::int32_t Feature::HpMaxBonus() const {
    return adds == FeatureKind::Adds::HpMax ? GetPropertyValue() : 0;
}

std::int32_t Feature::AttackDamageBonus() const {
    return adds == FeatureKind::Adds::AttackDamage ? GetPropertyValue() : 0;
}

float Feature::AttackRateBonus() const {
    return adds == FeatureKind::Adds::AttackRate ? static_cast<float>(GetPropertyValue()) * 0.01f : 0.0f;
}
