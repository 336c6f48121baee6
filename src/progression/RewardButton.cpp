#include "progression/RewardButton.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "platform/engine.h"
#include "platform/language.h"

namespace {
const TableRow& RowAt(std::int32_t index) {
    return Feature::data[static_cast<std::size_t>(index)];
}

// A cell as the player reads it: a text in the player's language, a number written into `room`.
std::string_view Said(const TableRow& row, const char* column, std::string& room) {
    const auto& cell = row.at(column);
    if (cell.IsText()) return platform::CurrentLanguage().Shown(cell.AsText());
    room.clear();
    cell.AppendText(room);
    return room;
}
}  // namespace

void RewardButton::SetIndex(std::int32_t value) {
    index = value;
    if (icon) icon->picture.assign(FeatureRegistry::IconOf(RowAt(index).at("TypeName").AsText()));
    UpdateText();
}

void RewardButton::MakeRoom() {
    // A name, four lines of description and the values, in Korean's three bytes a letter, with room to spare.
    constexpr std::size_t kLongestCard = 1024;
    if (des) des->text.reserve(kLongestCard);
    if (icon) icon->picture.reserve(64);
    value_.reserve(128);
    number_.reserve(32);
    next_.reserve(32);
    property_.reserve(64);
}

void RewardButton::UpdateText() {
    if (!des) return;
    const TableRow& row = RowAt(index);
    WriteValuePart();
    platform::FormatInto(des->text, "[{0}]\n{1}\n\n{2}",
                         {Said(row, "Name", number_), Said(row, "Des", next_), value_});
}

void RewardButton::WriteValuePart() {
    const TableRow& row = RowAt(index);
    property_.clear();
    const std::string_view property = Said(row, "Property", property_);
    Fighter* fighter = CombatManager::i->fighter;
    Feature* owned = fighter ? fighter->GetFeature(row.at("TypeName").AsText()) : nullptr;
    number_.clear();
    if (!owned) {
        row.at("0").AppendText(number_);
        platform::FormatInto(value_, "{0}: {1}", {property, number_});
        return;
    }
    // Offered features are at level 3 or below, so the next level's column exists in a well-formed table.
    const std::int32_t level = owned->Level();
    next_.clear();
    row.at(std::to_string(level)).AppendText(number_);
    row.at(std::to_string(level + 1)).AppendText(next_);
    platform::FormatInto(value_, "{0}: {1}->{2}", {property, number_, next_});
}

void RewardButton::OnClick() {
    CombatManager* manager = CombatManager::i;
    // The first member of the Fighter's party takes the reward. Should the Fighter have fallen after the
    // victory was decided (the list is then empty), it still goes to the Fighter rather than to nobody.
    Creature* receiver = nullptr;
    if (!manager->partyCreature[0]->empty()) receiver = manager->partyCreature[0]->front().get();
    if (!receiver) receiver = manager->fighter;
    // The reward and the cleared level are saved together: a kill in between would keep the reward and lose
    // the level, or the other way round.
    platform::SettingsBatch step(platform::Engine::Get().settings());
    if (receiver) receiver->GainFeature(RowAt(index).at("TypeName").AsText());
    manager->CloseCombatWithVictory();
}
