#include "progression/LevelButton.h"

#include <string>

#include "combat/CombatManager.h"
#include "frame/UI.h"
#include "progression/DailyRun.h"
#include "progression/Map.h"

void LevelButton::SetIndex(std::int32_t value) {
    index = value;
    // The labels read 0 to 20: the level index itself.
    if (indexText) indexText->text = std::to_string(index);
    if (spokenName) {
        spokenName->text = kSpokenName;
        spokenName->arg = std::to_string(index);
    }
}

void LevelButton::OnClick() {
    // The level's state is not tested here: a locked level's icon takes the touch before it reaches us. The
    // daily run takes each level once, from the level's seed of the day.
    if (DailyRun::i && !DailyRun::i->BeforeLevel(index)) return;
    UI::i->map->node().SetActive(false);
    CombatManager::i->currentLevelIndex = index;
    CombatManager::i->ArrangeCreature();
    CombatManager::i->OpenCombat();
}
