// The tutorial: the guided first combat, in five short steps after the opening. It stages one monster facing
// the Fighter and walks through the combat by changing the combatants' speeds, not by stopping combat time:
// first everything stands still, then the Fighter's stamina fills without attacking, then an attack begins
// whose gauge does not move, then the attack completes and deals damage. Each step shows one sentence and,
// after a fixed delay, an OK button that moves on. At the end the normal speeds come back and the map shows.
//
// Only two steps change combat's own rules: at Stamina a Fighter's turn draws no target, and at Damage a
// death decides no result (so the monster's death does not end the tutorial's combat).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "combat/TutorialStage.h"
#include "platform/component.h"

class TutorialUI;
class TutorialOkButton;

class TutorialManager : public platform::Component {
  public:
    enum class State { Creature = 0, HP = 1, Stamina = 2, Attack = 3, Damage = 4, Complete = 5 };
    static constexpr int kStateCount = 6;

    // The Fighter's speeds while the tutorial stages its steps, and the normal ones it gives back.
    static constexpr std::int32_t kStaminaStepSpeed = combat::kTutorialStaminaStepSpeed;
    static constexpr std::int32_t kDamageStepAttackSpeed = combat::kTutorialDamageStepAttackSpeed;
    static constexpr std::int32_t kNormalStaminaSpeed = combat::kNormalStaminaSpeed;
    static constexpr std::int32_t kNormalAttackSpeed = combat::kNormalAttackSpeed;
    // The tutorial's monster (row of the monster table) and its hit points.
    static constexpr std::int32_t kMonsterIndex = combat::kTutorialMonsterIndex;
    static constexpr std::int32_t kMonsterHp = combat::kTutorialMonsterHp;

    static TutorialManager* i;

    TutorialManager();
    ~TutorialManager() override;

    // The tutorial panel; set in the scene.
    TutorialUI* ui = nullptr;

    // Begins the tutorial. Called by the opening's OK button right after the combat opens.
    void StartTutorial();
    // Goes straight to the last step, which ends the tutorial as finishing it does. Nothing happens when the
    // tutorial is not running.
    void SkipTutorial();
    // Whether the tutorial's panel is up: started and not yet complete.
    bool IsRunning() const;
    // Moves on one step. Nothing in the game calls it; the OK button does the same.
    void UpdateState();
    State GetState() const { return state; }

    // The sentence of a step and the seconds before its OK button shows.
    const std::string& Sentence(State step) const { return tutorialString[static_cast<std::size_t>(step)]; }
    std::int32_t OkButtonTime(State step) const { return okButtonTime[static_cast<std::size_t>(step)]; }

    // For tests: put the tutorial at a step without the step's own work (the combat's switches follow).
    void SetStateForTesting(State value) {
        state = value;
        SetCombatSwitches();
    }

  protected:
    void OnCreated() override { i = this; }

  private:
    friend class TutorialOkButton;

    // Enters a step: its own work, then its sentence, the OK button hidden and its delayed showing.
    void SetState(State value);
    void EndTutorial();
    // The staged combat's switches on the combat manager: in the stamina step a full gauge draws no target,
    // in the damage step a death decides nothing.
    void SetCombatSwitches();

    std::array<std::string, kStateCount> tutorialString;
    std::array<std::int32_t, kStateCount> okButtonTime;
    // Starts at Creature; a game that never starts the tutorial stays there, which combat treats as no
    // tutorial at all.
    State state = State::Creature;
    // Set while a skip takes the tutorial to its end: the combat is told it was left, not followed.
    bool skipping = false;
};
