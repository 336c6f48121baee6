// The interface root: publishes the screens that the rest of the game shows and hides.
#pragma once

#include "platform/component.h"
#include "platform/node.h"

class CombatUI;
class Map;
class PartyView;
class StatusView;

class UI : public platform::Component {
  public:
    static UI* i;
    ~UI() override {
        if (i == this) i = nullptr;
    }

    // Set by the scene; the screens live for the whole run.
    CombatUI* combat = nullptr;
    Map* map = nullptr;
    platform::Node* title = nullptr;
    platform::Node* opening = nullptr;
    PartyView* partyView = nullptr;
    StatusView* statusView = nullptr;
    platform::Node* ending = nullptr;

  protected:
    void OnCreated() override { i = this; }
};
