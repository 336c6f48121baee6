#include "progression/RewardButton.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "features/FeatureRegistry.h"
#include "platform/engine.h"

namespace {
const TableRow& RowAt(std::int32_t index) {
    return Feature::data[static_cast<std::size_t>(index)];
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
}

void RewardButton::UpdateText() {
    if (!des) return;
    const TableRow& row = RowAt(index);
    std::string& text = des->text;
    text.assign("[");
    row.at("Name").AppendText(text);
    text += "]\n";
    row.at("Des").AppendText(text);
    text += "\n\n";
    AppendValuePart(text);
}

void RewardButton::AppendValuePart(std::string& text) const {
    const TableRow& row = RowAt(index);
    row.at("Property").AppendText(text);
    text += ": ";
    Fighter* fighter = CombatManager::i->fighter;
    Feature* owned = fighter ? fighter->GetFeature(row.at("TypeName").AsText()) : nullptr;
    if (!owned) {
        row.at("0").AppendText(text);
        return;
    }
    // Offered features are at level 3 or below, so the next level's column exists in a well-formed table.
    const std::int32_t level = owned->Level();
    row.at(std::to_string(level)).AppendText(text);
    text += "->";
    row.at(std::to_string(level + 1)).AppendText(text);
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
