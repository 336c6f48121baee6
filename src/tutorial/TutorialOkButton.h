// The tutorial panel's OK button: moves the tutorial on one step.
#pragma once

#include "platform/component.h"

class TutorialOkButton : public platform::Component {
  public:
    void OnClick();
};
