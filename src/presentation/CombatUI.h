// The combat interface root: gauges, square marks, the control-mode switch, the target prompt and the popups.
#pragma once

#include "combat/CombatEvents.h"
#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class CombatManager;
class ControlModeButton;
class Creature;
class CreatureUI;
class VictoryPopup;

class CombatUI : public platform::Component {
  public:
    // All set by the scene.
    platform::Node* effects = nullptr;
    platform::Node* creatureUIs = nullptr;
    ControlModeButton* controlModeButton = nullptr;
    platform::Text* targetText = nullptr;
    VictoryPopup* victoryPopup = nullptr;
    platform::Node* defeatPopup = nullptr;
    platform::Node* squareTexts = nullptr;
    platform::Text* playTimeText = nullptr;
    // Makes the victory's play time again (in the language now chosen).
    void RetellPlayTime();

    // Follows the combat: makes, moves, redraws and removes the gauges and their marks and icons, shows the
    // cause of every action, the world effects, the target prompt, the play time and the defeat popup.
    void Listen(CombatManager& manager);
    // The gauge of `creature` among this interface's gauges, or nullptr. A gauge whose creature has been
    // removed no longer answers for it.
    CreatureUI* GaugeOf(const Creature& creature) const;

  protected:
    void OnFirstFrame() override {
        if (targetText) targetText->node().SetActive(false);
    }

  private:
    // One event, to the handler of its concern.
    void Hear(const combat::CombatEvent& e);
    // The creature's gauge: made, moved, redrawn and removed, its marks and its spell icons. False when the
    // event is not the gauge's.
    bool HearGauge(const combat::CombatEvent& e, CreatureUI* gauge);
    // An action's cause on the caster's gauge, and the world effects. False when the event is not an
    // action's.
    bool HearAction(const combat::CombatEvent& e, CreatureUI* gauge);
    // The prompts and popups of the combat screen: the target prompt, the play time, the defeat popup.
    void HearScreen(const combat::CombatEvent& e);
    void MakeGauge(const Creature& creature);
    // Frames every combatant but `seeker` as a target to touch; none when it is null.
    void ShowTargetMarks(const Creature* seeker);

    CombatManager* manager_ = nullptr;
    combat::CombatEvents::Subscription listening_;
    double victorySeconds = -1;  // the play time at the victory shown, or none
};
