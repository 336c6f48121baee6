// The object templates of the map and the status and party views, and the touch handler that the combatant
// templates carry.
#pragma once

#include "platform/node.h"
#include "platform/templates.h"

namespace scene {

// "Prefab/Map/LevelButton", "Prefab/Map/LockIcon", "Prefab/_NoneCombat/FeatureButton" and
// "Prefab/_NoneCombat/CharacterButton".
void RegisterProgressionTemplates(platform::Templates& templates);

// Puts a ClickHandler on a combatant's template object and binds the object's touch area to it (the touch
// area is added when the object has none).
void AddClickHandler(platform::Node& combatant);

}  // namespace scene
