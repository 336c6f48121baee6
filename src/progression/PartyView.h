// The party view: one character button per member of the Fighter's party. The combat manager adds the
// Fighter's button when it creates the Fighter.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class PartyView : public platform::Component {
  public:
    // Set in the scene.
    platform::Node* characterButtons = nullptr;
    // Hidden before the first frame; the game has nothing for them to do yet.
    platform::Button* statusButton = nullptr;
    platform::Button* inOutButton = nullptr;

    void CreateCharacterButton();

  protected:
    void OnFirstFrame() override;
};
