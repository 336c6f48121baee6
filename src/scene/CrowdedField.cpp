/*
 * Fills the grid with monsters around the Fighter and opens the combat, doing nothing if the
 * manager, grid or Fighter is absent.
 */
#include "scene/CrowdedField.h"

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "frame/UI.h"
#include "grid/PathManager.h"

namespace scene {

void CrowdTheField(int hp) {
    auto* manager = CombatManager::i;
    if (!manager || !PathManager::i || !manager->fighter) return;
    if (UI::i && UI::i->title) UI::i->title->SetActive(false);
    int kind = 0;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 0 && y == 1) continue;
            // The kind advances only for squares filled: fourteen monsters take kinds 0 to 5
            // twice, then 0 and 1.
            manager->CreateMonster(kind++ % 6, PathManager::i->square[x][y])->InitHp(hp);
        }
    manager->fighter->InitHp(hp);
    manager->fighter->SetPosition(PathManager::i->square[0][1]);
    manager->OpenCombat();
}

}  // namespace scene
