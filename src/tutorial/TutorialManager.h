// The tutorial's manager, as far as combat needs it: its step. Only two steps change combat: at Stamina a
// Fighter's turn draws no target, and at Damage a death decides no result. The guided first combat (its
// panel, texts and buttons) builds on this class.
#pragma once

#include "platform/component.h"

class TutorialManager : public platform::Component {
  public:
    enum class State { Creature = 0, HP = 1, Stamina = 2, Attack = 3, Damage = 4, Complete = 5 };

    static TutorialManager* i;
    ~TutorialManager() override;

    // The tutorial begins at its first step; a game that never starts the tutorial stays there, which combat
    // treats as no tutorial at all (only Stamina and Damage change its rules).
    State state = State::Creature;

    State GetState() const { return state; }
    // For tests: put the tutorial at a step without the step's own work.
    void SetStateForTesting(State value) { state = value; }

  protected:
    void OnCreated() override { i = this; }
};
