#include "scene/GridTemplates.h"

#include <memory>

#include "frame/GameManager.h"
#include "frame/UI.h"
#include "grid/PathManager.h"
#include "grid/Square.h"
#include "platform/widgets.h"
#include "presentation/CombatUI.h"
#include "presentation/SquareMarks.h"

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
        // A light letter in a dark rim, at the gauges' numbers' size: it reads over grass, a lit caster and
        // a creature's picture alike. The mark's point is the square's lower left corner; its box stands on
        // it, a little to its right, where no gauge at rest reaches: clear of the square's own bars on the
        // right, the left neighbour's bars and the spell icons of the square below.
        auto& text = node->AddComponent<platform::Text>();
        text.font_size = 17;
        text.bold = true;
        text.color = SquareMarks::kColour;
        text.outline = SquareMarks::kRim;
        text.size = {16, 20};
        text.pivot = {0.35f, 0.13f};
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
