#include "progression/VictoryFlow.h"

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "frame/UI.h"
#include "presentation/CombatUI.h"
#include "progression/Map.h"
#include "progression/PartyView.h"
#include "progression/VictoryPopup.h"
#include "replay/ReplayWatch.h"

void VictoryFlow::Listen(CombatManager& manager) {
    listening_ = manager.events().Listen([](const combat::CombatEvent& e) {
        using Kind = combat::CombatEvent::Kind;
        UI* ui = UI::i;
        if (!ui) return;
        VictoryPopup* popup = ui->combat ? ui->combat->victoryPopup : nullptr;
        switch (e.kind) {
            case Kind::Created:
                // The Fighter's button on the party view.
                if (e.creature->GetPartyIndex() == 0 && ui->partyView) ui->partyView->CreateCharacterButton();
                break;
            case Kind::Victory:
                // A replay being watched offers nothing: its victory was had when it was played.
                if (replay::ReplayWatch::Current()) break;
                // The popup composes its rewards first, then shows itself.
                if (popup) {
                    popup->ComposeReward();
                    popup->node().SetActive(true);
                }
                break;
            case Kind::Closed:
                if (!e.added) break;
                if (popup) popup->node().SetActive(false);
                if (ui->map) ui->map->OpenAfterVictory();
                break;
            default:
                break;
        }
    });
}
