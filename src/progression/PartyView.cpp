#include "progression/PartyView.h"

#include "platform/engine.h"
#include "progression/CharacterButton.h"

void PartyView::OnFirstFrame() {
    // Clears the scene's sample buttons. The scene puts this view before the combat manager, so this runs
    // before the Fighter's own button is made and that button survives.
    for (CharacterButton* sample : characterButtons->GetComponentsInChildren<CharacterButton>(true))
        sample->node().Destroy();
    if (statusButton) statusButton->node().SetActive(false);
    if (inOutButton) inOutButton->node().SetActive(false);
}

void PartyView::CreateCharacterButton() {
    // The buttons stand in one row from the left, in the order the members joined.
    int count = 0;
    for (auto& child : characterButtons->children())
        if (!child->removal_pending() && child->GetComponent<CharacterButton>()) ++count;
    platform::Node& button = platform::Engine::Get().templates().Instantiate(
        "Prefab/_NoneCombat/CharacterButton", characterButtons);
    platform::Vec3 p = button.local_position();
    button.set_local_position({p.x + 72.0f * static_cast<float>(count), p.y, p.z});
}
