#include "progression/FighterFigures.h"

#include <algorithm>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "presentation/CreatureUI.h"

namespace {

// Figures of five digits and more in three figures and a unit, as the gauges show them: every value a save
// may hold stays on one line of its box.
std::string Compact(std::int32_t value) {
    char digits[16];
    return std::string(digits, CreatureUI::CompactNumber(std::max(value, 0), digits));
}

}  // namespace

void FighterFigures::Refresh() {
    Fighter* fighter = CombatManager::i ? CombatManager::i->fighter : nullptr;
    if (!fighter) return;
    const std::int32_t level = fighter->Level();
    const std::int32_t attack = fighter->GetTotalAttackDamage();
    if (level == shownLevel && fighter->GetHp() == shownHp && fighter->GetHpMax() == shownHpMax &&
        attack == shownAttack)
        return;
    shownLevel = level;
    shownHp = fighter->GetHp();
    shownHpMax = fighter->GetHpMax();
    shownAttack = attack;
    if (levelText) levelText->text = kLevelLabel + Compact(level);
    if (hpText) hpText->text = kHpLabel + Compact(shownHp) + "/" + Compact(shownHpMax);
    if (attackText) attackText->text = kAttackLabel + Compact(attack);
    warning = LowHp(shownHp, shownHpMax);
    if (hpText) hpText->color = warning ? kWarning : kNormal;
    if (band) band->color = warning ? bandWarningColor : bandColor;
}
