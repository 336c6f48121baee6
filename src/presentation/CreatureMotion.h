// How a combatant moves on the screen, drawn only: an idle bob, little hops while it walks from square to
// square, a shake when it loses hit points, a lunge towards its target while its action plays, and a greying
// fade over its death time. Only the picture's drawn offset and colour change; the creature's position and
// square stay what the rules make them.
//
// Runs on the game's clock, so it stands still in a pause; the shake and the lunge run while combat time is
// stopped for an action, as the effects do. With calm motion on (the device's `reduce_motion`) the picture
// stays at rest and only the death's greying is drawn.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/widgets.h"

class Creature;

class CreatureMotion : public platform::Component {
  public:
    static constexpr float kBob = 0.035f;   // world units up and down at rest
    static constexpr float kHop = 0.11f;    // world units of a walking step's hop
    static constexpr float kShake = 0.08f;  // world units left and right when hit
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr float kLunge = 0.35f;        // world units towards the target at the action's turn
    static constexpr float kLungeWindow = 0.35f;  // seconds either side of the turn from cause to result
    static constexpr platform::Color kDeadGrey{0.55f, 0.55f, 0.55f, 0.4f};

    // The offset and colour of the picture at this moment (also what the last frame drew).
    platform::Vec2 Offset() const { return sprite ? sprite->offset : platform::Vec2{}; }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    platform::Sprite* sprite = nullptr;
    Creature* creature = nullptr;  // on the same object: they go together
    platform::Color baseColour{1, 1, 1, 1};
    float time = 0.0f;
    float phase = 0.0f;
    float shakeLeft = 0.0f;
    std::int32_t lastHp = 0;
};
