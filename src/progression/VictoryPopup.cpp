#include "progression/VictoryPopup.h"

#include <algorithm>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "progression/RewardButton.h"

std::vector<int> VictoryPopup::Candidates() {
    std::vector<int> candidates;
    CandidatesInto(candidates);
    return candidates;
}

void VictoryPopup::CandidatesInto(std::vector<int>& candidates) {
    candidates.clear();
    Fighter* fighter = CombatManager::i->fighter;
    for (std::size_t row = 0; row < Feature::data.size(); ++row) {
        // Every row counts, "Attack" included: a feature the Fighter lacks, or has at a low enough level.
        const std::string& typeName = Feature::data[row].at("TypeName").AsText();
        Feature* owned = fighter ? fighter->GetFeature(typeName) : nullptr;
        if (!owned || owned->Level() <= kOfferedLevelLimit) candidates.push_back(static_cast<int>(row));
    }
}

void VictoryPopup::MakeRoom() {
    candidates_.reserve(Feature::data.size());
    for (RewardButton* button : rewardButton) button->MakeRoom();
}

void VictoryPopup::ComposeReward() {
    std::vector<int>& candidates = candidates_;
    CandidatesInto(candidates);
    // No partial offer: with fewer than three features left the popup offers none.
    if (candidates.size() < 3) {
        Empty();
        return;
    }
    CombatManager::i->Shuffle(candidates);
    const std::size_t offered = std::min(rewardButton.size(), candidates.size());
    for (std::size_t k = 0; k < offered; ++k) rewardButton[k]->SetIndex(candidates[k]);
}

void VictoryPopup::Empty() {
    // Nothing shows the reward buttons again: the candidates only become fewer, so later victories empty the
    // popup anyway.
    if (titleText) titleText->text = "승리!";
    for (RewardButton* button : rewardButton) button->node().SetActive(false);
    if (okButton) okButton->node().SetActive(true);
}
