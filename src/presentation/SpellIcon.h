// The icon of one spell on a combatant's gauge; the combat interface removes it when the spell ends.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

class Spell;

class SpellIcon : public platform::Component {
  public:
    // The spell it shows; set by the combat interface when the spell is added.
    platform::Ref<const Spell> spell;

    // Marks the icon's object for removal and takes it out of the gauge's row of icons.
    void Destroy();
};
