#include "progression/LevelButton.h"

#include <array>
#include <string>

#include "combat/CombatManager.h"
#include "frame/UI.h"
#include "presentation/Announcements.h"
#include "progression/Map.h"

void LevelButton::SetIndex(std::int32_t value) {
    index = value;
    // The labels read 0 to 20: the level index itself.
    if (indexText) indexText->text = std::to_string(index);
    if (spokenName) {
        std::array<char, 16> digits;
        std::array<char, 64> name;
        spokenName->text = FillPattern(name.data(), name.size(), kSpokenName, {NumberText(digits, index)});
    }
}

void LevelButton::OnClick() {
    // The level's state is not tested here: a locked level's icon takes the touch before it reaches us.
    UI::i->map->node().SetActive(false);
    CombatManager::i->currentLevelIndex = index;
    CombatManager::i->ArrangeCreature();
    CombatManager::i->OpenCombat();
}
