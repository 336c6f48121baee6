#include "scene/GridTemplates.h"

#include <memory>

#include "frame/GameManager.h"
#include "frame/UI.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/widgets.h"
#include "presentation/CombatUI.h"

namespace scene {

void RegisterGridTemplates(platform::Templates& templates) {
    templates.Register("Prefab/Square", [] {
        auto node = std::make_unique<platform::Node>("Square");
        node->AddComponent<Square>();
        auto& sprite = node->AddComponent<platform::Sprite>();
        sprite.picture = "Image/Grid/Square";
        sprite.size = {1.6f, 1.6f};
        // Under the creatures and the world effects.
        sprite.order = -10;
        return node;
    });
    templates.Register("Prefab/SquareText", [] {
        auto node = std::make_unique<platform::Node>("SquareText");
        // A faint hint in the square's lower left corner, not a letter that stands out: the mark is placed
        // at the corner, and the text's box reaches up and to the right from there, clear of the gauges.
        auto& text = node->AddComponent<platform::Text>();
        text.font_size = 14;
        // Dark, and opaque enough to read (4.5:1) on the lightest grass and the square's rim behind it
        // (at 0.8 a mark over the rim's light corner came out at 4.3:1).
        text.color = {0.17f, 0.13f, 0.21f, 0.9f};
        text.size = {14, 16};
        text.pivot = {0.0f, 0.0f};
        return node;
    });
}

GridOnlyScene BuildGridOnlyScene(platform::Engine& engine) {
    GridOnlyScene built;
    platform::Scene& scene = engine.scene();

    built.gameManager = &scene.CreateNode("GameManager").AddComponent<GameManager>();

    platform::Node& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<platform::Canvas>();
    built.ui = &canvas.AddComponent<UI>();
    platform::Node& combat = canvas.AddChild("CombatUI");
    built.combatUI = &combat.AddComponent<CombatUI>();
    built.combatUI->squareTexts = &combat.AddChild("SquareTexts");
    built.ui->combat = built.combatUI;

    built.pathManager = &scene.CreateNode("PathManager").AddComponent<PathManager>();
    built.pathManager->squareTexts = built.combatUI->squareTexts;

    RegisterGridTemplates(engine.templates());
    scene.Load();
    built.pathManager->InitSquare();
    return built;
}

}  // namespace scene
