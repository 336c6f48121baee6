#include "progression/FighterFigures.h"

#include <algorithm>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "platform/language.h"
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
        attack == shownAttack && platform::CurrentLanguage().generation() == shownLanguage)
        return;
    shownLanguage = platform::CurrentLanguage().generation();
    shownLevel = level;
    shownHp = fighter->GetHp();
    shownHpMax = fighter->GetHpMax();
    shownAttack = attack;
    if (levelText) levelText->text = platform::Format(kLevelLabel, Compact(level));
    if (hpText) hpText->text = platform::Format(kHpLabel, Compact(shownHp), Compact(shownHpMax));
    if (attackText) attackText->text = platform::Format(kAttackLabel, Compact(attack));
    warning = LowHp(shownHp, shownHpMax);
    if (hpText) hpText->color = warning ? kWarning : kNormal;
    if (band) band->color = warning ? bandWarningColor : bandColor;
}
