// One action: a feature used by a caster on a target. Actions are queued by the combat manager and played
// one at a time in two phases of a little more than 1.15 seconds each on the frame clock: the cause (icon,
// interface effect, cause sound) and the result (the feature's effect and a world effect at the target).
// While one plays, time stands still for the combatants.
#pragma once

#include "platform/component.h"
#include "platform/object.h"

class Creature;
class Feature;

class Logic : public platform::Component {
  public:
    enum class State { None = 0, Causing = 1, Resulting = 2 };

    // Length of each phase; a phase ends in the first frame whose accumulated time is greater than this.
    static constexpr float kPhaseTime = 1.15f;

    platform::Ref<Feature> feature;
    platform::Ref<Creature> caster;
    platform::Ref<Creature> target;

    // Entering Causing starts the cause presentation; any other state is only stored.
    void SetState(State value);
    // The combat loop starts the front action with this (the same as SetState(Causing)).
    void StartLogic() { SetState(State::Causing); }
    State GetState() const { return state; }
    float GetTime() const { return time; }

  protected:
    void OnFrame() override;

  private:
    void EndResulting();

    State state = State::None;
    float time = 0.0f;
};
