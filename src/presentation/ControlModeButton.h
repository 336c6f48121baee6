// The switch between automatic and manual combat. Its label names the mode now in force.
#pragma once

#include "platform/component.h"
#include "platform/widgets.h"

class ControlModeButton : public platform::Component {
  public:
    static constexpr const char* kAutoText = "자동 전투중";
    static constexpr const char* kManualText = "수동 전투중";

    // The button's label; set in the scene.
    platform::Text* modeText = nullptr;

    void OnClick();
};
