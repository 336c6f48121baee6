// The game's one scene, built in code: every object template the game loads by path, and the scene's nodes
// with their components and references, in hierarchy order (the first-frame steps run in that order, so the
// game manager, which may clear the save, comes before the combat manager, which restores from it).
#pragma once

#include "platform/engine.h"

namespace scene {

struct GameSceneOptions {
    bool deleteAll = false;
    bool featureDebugging = false;
};

// Registers every template of the game.
void RegisterGameTemplates(platform::Templates& templates);

// Builds the scene in the engine's empty scene, sets the camera and loads the scene. No frame has run when
// it returns.
void BuildGameScene(platform::Engine& engine, const GameSceneOptions& options = {});

}  // namespace scene
