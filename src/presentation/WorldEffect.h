// A world effect: a sprite shown at a target when an action's result applies (and the burst's). It fades
// by 0.85 alpha a second on the frame clock and is removed 2 seconds after its first frame.
#pragma once

#include "platform/component.h"
#include "platform/widgets.h"
#include "presentation/EffectTiming.h"

class WorldEffect : public platform::Component {
  public:
    platform::Sprite* sr = nullptr;  // set by the template

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;
};
