// The victory popup's OK button: closes the combat without a reward (shown only when none is offered).
#pragma once

#include "platform/component.h"

class VictoryOkButton : public platform::Component {
  public:
    void OnClick();
};
