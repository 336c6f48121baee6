/*
 * Stages the tutorial fight by adjusting what the normal turn cycle reads: the manager's two
 * switches, the Fighter's speeds and one placed monster. Speeds carry over from step to step, so
 * the result depends on entering the steps in order.
 */
#include "combat/TutorialStage.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "grid/PathManager.h"

namespace combat {

// Both switches are assigned on each call, so a step also clears what an earlier one set: Attack
// after Stamina lets turns draw targets again.
void SetTutorialSwitches(CombatManager& manager, TutorialStep step) {
    manager.turnsDrawNoTarget = step == TutorialStep::Stamina;
    manager.deathsDecideNothing = step == TutorialStep::Damage;
}

void StageTutorialStep(CombatManager& manager, TutorialStep step) {
    SetTutorialSwitches(manager, step);
    Fighter* fighter = manager.fighter;
    if (!fighter) return;
    switch (step) {
        case TutorialStep::Creature: {
            if (PathManager::i) fighter->SetPosition(PathManager::i->square[1][1]);
            fighter->SetStaminaSpeed(0);
            // With speed 0 the attack gauge gains nothing, whatever the features' rate bonus.
            fighter->AttackSpeed(0);
            Square* place = PathManager::i ? PathManager::i->square[3][1] : nullptr;
            manager.CreateMonster(kTutorialMonsterIndex, place);
            // The monster never moves during the tutorial: its stamina stays empty.
            auto& monsters = manager.partyCreature[1];
            if (monsters && !monsters->empty())
                if (Creature* monster = monsters->front().get()) {
                    monster->SetStaminaSpeed(0);
                    monster->InitHp(kTutorialMonsterHp);
                }
            break;
        }
        // In Attack, after Stamina, the stamina gauge still fills at 50 while the attack speed is
        // still 0.
        case TutorialStep::HP:
        case TutorialStep::Attack:
            break;
        case TutorialStep::Stamina:
            // The gauge fills in two seconds; each full gauge starts a turn that draws no target.
            fighter->SetStaminaSpeed(kTutorialStaminaStepSpeed);
            break;
        case TutorialStep::Damage:
            fighter->AttackSpeed(kTutorialDamageStepAttackSpeed);
            break;
        case TutorialStep::Complete:
            fighter->SetStaminaSpeed(kNormalStaminaSpeed);
            fighter->AttackSpeed(kNormalAttackSpeed);
            break;
    }
}

}  // namespace combat
