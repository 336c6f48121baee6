// The combat manager's few calls into the screens of the progression code (the victory popup, the map and the
// party view). Each call is made only when its screen is in the scene, and only when that screen's code is
// part of the build, so combat works on its own and the screens plug in as they come.
#include "combat/CombatManager.h"
#include "frame/UI.h"
#include "presentation/CombatUI.h"

#if __has_include("progression/VictoryPopup.h")
#include "progression/VictoryPopup.h"
#define GRIDFIGHTER_HAVE_VICTORY_POPUP 1
#endif
#if __has_include("progression/Map.h")
#include "progression/Map.h"
#define GRIDFIGHTER_HAVE_MAP 1
#endif
#if __has_include("progression/PartyView.h")
#include "progression/PartyView.h"
#define GRIDFIGHTER_HAVE_PARTY_VIEW 1
#endif

void CombatManager::ShowVictoryPopup() {
#ifdef GRIDFIGHTER_HAVE_VICTORY_POPUP
    // The popup composes its rewards first, then shows itself.
    if (UI::i && UI::i->combat && UI::i->combat->victoryPopup) {
        UI::i->combat->victoryPopup->ComposeReward();
        UI::i->combat->victoryPopup->node().SetActive(true);
    }
#endif
}

void CombatManager::HideVictoryPopup() {
#ifdef GRIDFIGHTER_HAVE_VICTORY_POPUP
    if (UI::i && UI::i->combat && UI::i->combat->victoryPopup)
        UI::i->combat->victoryPopup->node().SetActive(false);
#endif
}

void CombatManager::OpenMapAfterVictory() {
#ifdef GRIDFIGHTER_HAVE_MAP
    if (UI::i && UI::i->map) UI::i->map->OpenAfterVictory();
#endif
}

void CombatManager::AddCharacterButton() {
#ifdef GRIDFIGHTER_HAVE_PARTY_VIEW
    // The Fighter's button on the party view, when the party view is in the scene.
    if (UI::i && UI::i->partyView) UI::i->partyView->CreateCharacterButton();
#endif
}
