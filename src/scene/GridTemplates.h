// The grid's object templates ("Prefab/Square", "Prefab/SquareText"), and a scene that holds only what the
// grid needs, for the designer's tool, the tests and the benchmarks.
#pragma once

#include "platform/engine.h"
#include "platform/templates.h"

class CombatUI;
class GameManager;
class PathManager;
class UI;

namespace scene {

void RegisterGridTemplates(platform::Templates& templates);

struct GridOnlyScene {
    GameManager* gameManager = nullptr;
    UI* ui = nullptr;
    CombatUI* combatUI = nullptr;
    PathManager* pathManager = nullptr;
};

// Builds, in the engine's empty scene, a game manager, an interface root with a combat interface and its
// square-text layer, and a path manager; registers the grid templates, loads the scene and builds the grid.
// No frame has run when it returns.
GridOnlyScene BuildGridOnlyScene(platform::Engine& engine);

}  // namespace scene
