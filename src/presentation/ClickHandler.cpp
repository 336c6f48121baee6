#include "presentation/ClickHandler.h"

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "replay/ReplayWatch.h"

void ClickHandler::OnPointerClick() {
    CombatManager* manager = CombatManager::i;
    // A replay being watched plays its recorded picks; the player's would change it.
    if (!manager || replay::ReplayWatch::Current()) return;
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
    if (replay::ReplayWatch::Current()) return false;
    Creature* seeker = CombatManager::i ? CombatManager::i->AttackTargetSeeker() : nullptr;
    return seeker && seeker != node().GetComponent<Creature>();
}
