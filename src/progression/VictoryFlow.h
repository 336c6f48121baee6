// What follows a won combat on the screens: the victory popup with its rewards when the victory is shown,
// the map when the player closes the combat, and the Fighter's button on the party view when it is made.
#pragma once

#include "combat/CombatEvents.h"
#include "platform/component.h"

class CombatManager;

class VictoryFlow : public platform::Component {
  public:
    void Listen(CombatManager& manager);

  private:
    combat::CombatEvents::Subscription listening_;
};
