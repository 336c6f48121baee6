/*
 * Copies the Fighter's level, hit points and attack into text widgets, skipping the work while no
 * figure has changed.
 */
#include "progression/FighterFigures.h"

#include <string>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"

void FighterFigures::Refresh() {
    Fighter* fighter = CombatManager::i ? CombatManager::i->fighter : nullptr;
    if (!fighter) return;
    const std::int32_t level = fighter->Level();
    const std::int32_t attack = fighter->GetTotalAttackDamage();
    // Widgets and band colours must be set before the first write; later ones wait for a figure to
    // change.
    if (level == shownLevel && fighter->GetHp() == shownHp && fighter->GetHpMax() == shownHpMax &&
        attack == shownAttack)
        return;
    shownLevel = level;
    shownHp = fighter->GetHp();
    shownHpMax = fighter->GetHpMax();
    shownAttack = attack;
    if (levelText) levelText->text = kLevelLabel + std::to_string(level);
    if (hpText) hpText->text = kHpLabel + std::to_string(shownHp) + "/" + std::to_string(shownHpMax);
    if (attackText) attackText->text = kAttackLabel + std::to_string(attack);
    // With a maximum of 100, 33 warns (99 < 100) and 34 does not (102).
    warning = LowHp(shownHp, shownHpMax);
    if (hpText) hpText->color = warning ? kWarning : kNormal;
    if (band) band->color = warning ? bandWarningColor : bandColor;
}
