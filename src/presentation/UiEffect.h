// An interface effect: a picture shown at a caster's attack icon when an action begins. It fades by 0.85
// alpha a second on the frame clock, so it keeps fading while combat time stands still, and is removed 2
// seconds after its first frame.
#pragma once

#include "platform/component.h"
#include "platform/widgets.h"
#include "presentation/EffectTiming.h"

class UiEffect : public platform::Component {
  public:
    platform::Image* image = nullptr;  // set by the template

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};
