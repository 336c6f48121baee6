// Sits on a combatant's object and takes the player's touches on it: while a creature waits for the player
// to pick its attack target (manual combat), the touched combatant becomes that target.
#pragma once

#include "platform/component.h"

class ClickHandler : public platform::Component {
  public:
    // Bound to the combatant's touch area by its template. The touch itself carries nothing we use.
    void OnPointerClick();
    // Whether a touch on this combatant would pick it as the target now (someone else waits for the pick):
    // only then may the keyboard's focus stop on it.
    bool TakesPick() const;
};
