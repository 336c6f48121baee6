// Who acts on whom: while an action plays, its caster's square is lit and a row of dots runs from the caster
// to its target, ending in a larger dot at the target's edge. An action a creature uses on itself (a heal,
// a shield) lights its caster only. The cue starts with the action's cause and goes with its end, as the
// events tell them (or when its caster goes); it never asks the combat what plays.
//
// Drawn on the interface layer under the gauges; its pictures are made once, when the scene is built.
#pragma once

#include <array>

#include "combat/CombatEvents.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/widgets.h"

class CombatManager;
class Creature;
class CreatureUI;

class ActionCue : public platform::Component {
  public:
    static constexpr std::size_t kDots = 9;
    static constexpr float kDotSize = 9.0f;
    static constexpr float kHeadSize = 18.0f;
    static constexpr float kClearance = 50.0f;  // pixels kept free around the caster's and target's points
    static constexpr platform::Color kLight{1.0f, 0.93f, 0.55f, 0.28f};
    static constexpr platform::Color kDot{1.0f, 0.86f, 0.25f, 1.0f};
    // The glow breathes and a wave of light runs along the dots, both slower than three flashes a second
    // (radians a second of the glow's sine; waves a second). With calm motion the glow and the dots are
    // steady.
    static constexpr float kGlowPerSecond = 8.0f;
    static constexpr float kWavesPerSecond = 1.6f;

    platform::Image* glow = nullptr;
    std::array<platform::Image*, kDots> dots{};
    platform::Image* head = nullptr;

    // Makes the glow and the dots under this component's node (the scene calls it once).
    void Build();
    void Listen(CombatManager& manager);

    // The caster and target of the cue now showing (empty when none shows).
    const Creature* Caster() const { return caster.get(); }
    const Creature* Target() const { return target.get(); }

  protected:
    void OnFrame() override;

  private:
    void Hide();
    void End();

    combat::CombatEvents::Subscription listening;
    platform::Ref<const Creature> caster;
    platform::Ref<const Creature> target;
    // Their gauges, found once when the cue starts (a gauge goes with its creature).
    platform::Ref<const CreatureUI> casterGauge;
    platform::Ref<const CreatureUI> targetGauge;
    float age = 0.0f;
};
