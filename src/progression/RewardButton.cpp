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
    if (icon) icon->picture = FeatureRegistry::IconOf(RowAt(index).at("TypeName").AsText());
    UpdateText();
}

void RewardButton::UpdateText() {
    const TableRow& row = RowAt(index);
    if (des)
        des->text = platform::Format("[{0}]\n{1}\n\n{2}", platform::Tr(row.at("Name").ToText()),
                                     platform::Tr(row.at("Des").ToText()), ComposeValuePart());
}

std::string RewardButton::ComposeValuePart() const {
    const TableRow& row = RowAt(index);
    const std::string property = platform::Tr(row.at("Property").ToText());
    Fighter* fighter = CombatManager::i->fighter;
    Feature* owned = fighter ? fighter->GetFeature(row.at("TypeName").AsText()) : nullptr;
    if (!owned) return platform::Format("{0}: {1}", property, row.at("0").ToText());
    // Offered features are at level 3 or below, so the next level's column exists in a well-formed table.
    const std::int32_t level = owned->Level();
    return platform::Format("{0}: {1}->{2}", property, row.at(std::to_string(level)).ToText(),
                            row.at(std::to_string(level + 1)).ToText());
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
