#include "presentation/ClickHandler.h"

#include "combat/CombatManager.h"
#include "combat/Creature.h"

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
    manager->PickTarget(touched);
}

bool ClickHandler::TakesPick() const {
    Creature* seeker = CombatManager::i ? CombatManager::i->AttackTargetSeeker() : nullptr;
    return seeker && seeker != node().GetComponent<Creature>();
}
