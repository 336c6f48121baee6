#include "progression/StatusView.h"

#include <vector>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "platform/engine.h"
#include "progression/FeatureButton.h"

platform::Vec3 StatusView::ButtonPosition(int k) {
    const int c = k % kColumns;
    const int r = k / kColumns;
    return {static_cast<float>(76 * c - 140), static_cast<float>(-86 - 76 * r), 0.0f};
}

void StatusView::Open() {
    node().SetActive(true);
    // The buttons of the previous opening (and any sample of the scene) go at the end of this frame; the
    // lookup returns a list of its own, so destroying while walking it is safe.
    for (FeatureButton* old : featureButtons->GetComponentsInChildren<FeatureButton>()) old->node().Destroy();
    ShowFeatureButton();
}

void StatusView::Describe(int index, int level) {
    describedIndex = index;
    describedLevel = level;
    if (desText) desText->text = FeatureButton::DescriptionText(index, level);
}

void StatusView::Retell() {
    if (describedIndex >= 0) Describe(describedIndex, describedLevel);
}

void StatusView::ShowFeatureButton() {
    Fighter* fighter = CombatManager::i->fighter;
    if (!fighter || !fighter->FeaturesNode()) return;
    // Hierarchy order under `features` is the order in which the Fighter gained them.
    std::vector<Feature*> gained = fighter->FeaturesNode()->GetComponentsInChildren<Feature>();
    auto& templates = platform::Engine::Get().templates();
    for (std::size_t k = 0; k < gained.size(); ++k) {
        platform::Node& button = templates.Instantiate("Prefab/_NoneCombat/FeatureButton", featureButtons);
        button.set_local_position(ButtonPosition(static_cast<int>(k)));
        button.GetComponent<FeatureButton>()->SetFeature(gained[k]);
    }
}
