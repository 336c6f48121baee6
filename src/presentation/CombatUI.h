// The combat interface root: gauges, square marks, the control-mode switch, the target prompt and the popups.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class ControlModeButton;
class VictoryPopup;

class CombatUI : public platform::Component {
  public:
    // All set by the scene.
    platform::Node* effects = nullptr;
    platform::Node* creatureUIs = nullptr;
    ControlModeButton* controlModeButton = nullptr;
    platform::Text* targetText = nullptr;
    VictoryPopup* victoryPopup = nullptr;
    platform::Node* defeatPopup = nullptr;
    platform::Node* squareTexts = nullptr;
    platform::Text* playTimeText = nullptr;

  protected:
    void OnFirstFrame() override {
        if (targetText) targetText->node().SetActive(false);
    }
};
