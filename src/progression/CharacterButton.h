// One party member's button in the party view.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/widgets.h"

class Fighter;

class CharacterButton : public platform::Component {
  public:
    // The member shown; nothing sets or reads it yet.
    platform::Ref<Fighter> fighter;
    // Set in the template; hidden before the button's first frame.
    platform::Image* partyMark = nullptr;

  protected:
    void OnFirstFrame() override;
};
