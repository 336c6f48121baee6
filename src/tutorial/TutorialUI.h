// The tutorial panel: the current step's sentence and the OK button, which shows only through the delayed
// call "ShowOkButton" once the step's delay has passed.
#pragma once

#include "platform/component.h"
#include "platform/widgets.h"

class TutorialUI : public platform::Component {
  public:
    static constexpr const char* kShowOkButtonCall = "ShowOkButton";

    TutorialUI();

    // Set in the scene.
    platform::Text* tutorialText = nullptr;
    platform::Button* okButton = nullptr;

  private:
    void ShowOkButton();
};
