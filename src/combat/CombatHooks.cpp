// The combat manager's few calls into the screens of the progression code: the victory popup, the map and
// the party view. The game scene always holds them (see scene/Screens.h).
#include "combat/CombatManager.h"
#include "frame/UI.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/PartyView.h"
#include "progression/VictoryPopup.h"

void CombatManager::ShowVictoryPopup() {
    // The popup composes its rewards first, then shows itself.
    UI::i->combat->victoryPopup->ComposeReward();
    UI::i->combat->victoryPopup->node().SetActive(true);
}

void CombatManager::HideVictoryPopup() {
    UI::i->combat->victoryPopup->node().SetActive(false);
}

void CombatManager::OpenMapAfterVictory() {
    UI::i->map->OpenAfterVictory();
}

void CombatManager::AddCharacterButton() {
    // The Fighter's button on the party view.
    UI::i->partyView->CreateCharacterButton();
}
