// The icon of one spell on a combatant's gauge; the spell keeps it and removes it when it ends.
#pragma once

#include "platform/component.h"

class SpellIcon : public platform::Component {
  public:
    // Marks the icon's object for removal and takes it out of the gauge's row of icons.
    void Destroy();
};
