#include "presentation/ClickHandler.h"

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "frame/UI.h"
#include "presentation/CombatUI.h"

void ClickHandler::OnPointerClick() {
    CombatManager* manager = CombatManager::i;
    if (!manager) return;
    Creature* seeker = manager->AttackTargetSeeker();
    // Nobody is waiting for a pick: the touch changes nothing.
    if (!seeker) return;
    Creature* touched = node().GetComponent<Creature>();
    // Touching the seeker itself leaves it waiting. Side and state of the touched one are not checked: any
    // other combatant that carries a handler becomes the target.
    if (!touched || touched == seeker) return;
    seeker->attackTarget = touched;
    seeker->DetermineResponse();
    UI::i->combat->targetText->node().SetActive(false);
    manager->timeFlowing = true;
    // Another creature may be waiting too; it becomes the seeker and stops time again.
    manager->CheckAttackTargetSelectingCreature();
}

bool ClickHandler::TakesPick() const {
    Creature* seeker = CombatManager::i ? CombatManager::i->AttackTargetSeeker() : nullptr;
    return seeker && seeker != node().GetComponent<Creature>();
}
