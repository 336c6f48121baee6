/*
 * Passes the click to the combat manager, which must already exist.
 */
#include "progression/VictoryOkButton.h"

#include "combat/CombatManager.h"

void VictoryOkButton::OnClick() {
    CombatManager::i->CloseCombatWithVictory();
}
