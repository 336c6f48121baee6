/*
 * Registers factories for the map's and the party views' objects and wires touches on combatants.
 * Each factory builds a new node with its pictures, button and behaviour component, binds the
 * button's click to that component and hands the node over to the caller. The click functions hold
 * references to components of the same node, so they are good only as long as that node and its
 * components live.
 */
#include "scene/ProgressionTemplates.h"

#include <memory>

#include "presentation/ClickHandler.h"
#include "progression/CharacterButton.h"
#include "progression/FeatureButton.h"
#include "progression/LevelButton.h"
#include "scene/ScreenWidgets.h"
#include "scene/Screens.h"

namespace scene {

using namespace widgets;

void RegisterProgressionTemplates(platform::Templates& templates) {
    templates.Register("Prefab/Map/LevelButton", [] {
        auto node = std::make_unique<platform::Node>("LevelButton");
        AddImage(*node, "Image/Map/LevelButton", {96, 96});
        auto& button = node->AddComponent<platform::Button>();
        button.size = {96, 96};
        auto& level = node->AddComponent<LevelButton>();
        // The component is added before this line so that the function has something to refer to;
        // each node built gets its own pair of button and level.
        button.on_click = [&level] { level.OnClick(); };
        // Dark brown on the gold plate.
        level.indexText = &AddText(Child(*node, "IndexText", {0, 4, 0}), "0", 34, {90, 50},
                                   platform::TextAlign::Center, {0.24f, 0.16f, 0.09f, 1.0f});
        level.indexText->bold = true;
        // Left without text here, unlike the fighter's name below; the level component holds the
        // pointer through which it can be filled.
        level.spokenName = &node->AddComponent<platform::AccessibleName>();
        // The cleared mark sits in the button's lower right corner.
        platform::Node& leaf = Child(*node, "Leaf", {28, -28, 0});
        // With the picture centred on its node, its edge lies at 28 + 20 = 48, level with the edge
        // of the 96 wide button.
        AddImage(leaf, "Image/Map/Leaf", {40, 40});
        // The component reaches the mark only through this pointer, as it does the index text; a
        // renamed child node does not break it, a missing assignment does.
        level.leaf = &leaf;
        return node;
    });
    templates.Register("Prefab/Map/LockIcon", [] {
        auto node = std::make_unique<platform::Node>("LockIcon");
        // As large as the button and blocking: a locked level cannot be opened by a touch.
        AddImage(*node, "Image/Map/LockIcon", {96, 96}, true);
        return node;
    });
    templates.Register("Prefab/_NoneCombat/FeatureButton", [] {
        auto node = std::make_unique<platform::Node>("FeatureButton");
        // The icon picture is set by SetFeature.
        AddImage(*node, "", {64, 64});
        auto& button = node->AddComponent<platform::Button>();
        button.size = {64, 64};
        auto& feature = node->AddComponent<FeatureButton>();
        node->AddComponent<platform::AccessibleName>();
        button.on_click = [&feature] { feature.OnClick(); };
        return node;
    });
    templates.Register("Prefab/_NoneCombat/CharacterButton", [] {
        auto node = std::make_unique<platform::Node>("CharacterButton");
        AddImage(*node, "Image/UI/Slot", {64, 64});
        // Nothing is bound to it yet: a touch on it does nothing.
        node->AddComponent<platform::Button>().size = {64, 64};
        node->AddComponent<platform::AccessibleName>().text = texts::kFighterLabel;
        auto& character = node->AddComponent<CharacterButton>();
        AddImage(Child(*node, "Portrait"), "Image/Character/Fighter", {56, 56});
        platform::Node& mark = Child(*node, "PartyMark", {24, 24, 0});
        // No picture, just a 14 by 14 tinted image. Centred at 24, it ends at 24 + 7 = 31, just
        // inside the button's half width of 32.
        character.partyMark = &AddImage(mark, "", {14, 14}, false, {1.0f, 0.85f, 0.2f, 1.0f});
        return node;
    });
}

// Meant to be called once for a node: each call adds another ClickHandler, and the touch area then
// answers to the last one. An area that is already there keeps its other settings, but its
// on_touch and wants_focus are replaced.
void AddClickHandler(platform::Node& combatant) {
    auto& handler = combatant.AddComponent<ClickHandler>();
    auto* area = combatant.GetComponent<platform::TouchArea>();
    if (!area) area = &combatant.AddComponent<platform::TouchArea>();
    area->on_touch = [&handler] { handler.OnPointerClick(); };
    // Asked through the handler each time and not stored as a value, so the answer follows the
    // handler's state at that moment.
    area->wants_focus = [&handler] { return handler.TakesPick(); };
}

}  // namespace scene
