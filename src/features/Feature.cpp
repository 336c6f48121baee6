/*
 * Ties a feature component to its table row and its class. The index picks the row, the level
 * picks the column, and the integer found there is the value that drives the feature. The rows
 * load themselves on first use, but typeIndex does not: InitClass has to run before a type name
 * can be looked up.
 */
#include "features/Feature.h"

#include <string>

#include "combat/Creature.h"
#include "data/TableError.h"
#include "features/Features.h"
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

// Names match exactly, case included. The node is not named here, yet TypeName reads the node's
// name, so the caller has to see to that.
Feature& AttachFeatureComponent(platform::Node& node, std::string_view featureName) {
    if (featureName == "Attack") return node.AddComponent<Attack>();
    if (featureName == "AbsorbBlood") return node.AddComponent<AbsorbBlood>();
    if (featureName == "DisasterEcho") return node.AddComponent<DisasterEcho>();
    if (featureName == "ExtraAttack") return node.AddComponent<ExtraAttack>();
    if (featureName == "Frenzy") return node.AddComponent<Frenzy>();
    if (featureName == "Haste") return node.AddComponent<Haste>();
    if (featureName == "ManaShield") return node.AddComponent<ManaShield>();
    if (featureName == "Punishment") return node.AddComponent<Punishment>();
    if (featureName == "SecondWind") return node.AddComponent<SecondWind>();
    if (featureName == "Slow") return node.AddComponent<Slow>();
    if (featureName == "SurvivalInstinct") return node.AddComponent<SurvivalInstinct>();
    return node.AddComponent<Feature>();
}
