// Sits on a combatant's object and takes the player's touches on it: while a creature waits for the player
// to pick its attack target (manual combat), the touched combatant becomes that target.
#pragma once

#include "platform/component.h"

class ClickHandler : public platform::Component {
  public:
    // Bound to the combatant's touch area by its template. The touch itself carries nothing we use.
    void OnPointerClick();
};
