// Numbers that rise from a combatant and fade: damage in red, poison ticks in violet, damage a shield took in
// its own blue (in brackets), healing in green. They follow the combat's events, live under a second on the
// game's clock (so they stand still in a pause and run faster at a higher battle speed), and numbers on the
// same combatant close together in time stack upwards instead of sitting on each other. With calm motion on
// (the device's `reduce_motion`) a number appears where it would start, neither rising nor popping, and
// stays as long.
//
// The texts are made once, in a pool, when the scene is built: showing a number allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "combat/CombatEvents.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/node.h"
#include "platform/object.h"
#include "platform/widgets.h"

class CombatManager;
class Creature;

class FloatingNumbers : public platform::Component {
  public:
    enum class Kind { Damage, Poison, Absorbed, Heal };

    static constexpr std::size_t kPoolSize = 24;
    static constexpr float kLifetime = 0.9f;     // seconds from appearing to gone
    static constexpr float kRise = 44.0f;        // pixels risen over the lifetime
    static constexpr float kStartY = 24.0f;      // where a number appears above its combatant's point
    static constexpr float kStackStep = 30.0f;   // a number over one that appeared just before it
    static constexpr float kStackWindow = 0.4f;  // seconds within which numbers stack
    static constexpr int kFontSize = 30;

    static constexpr platform::Color kDamageColour{1.0f, 0.32f, 0.26f, 1.0f};
    static constexpr platform::Color kPoisonColour{0.8f, 0.5f, 1.0f, 1.0f};
    static constexpr platform::Color kAbsorbedColour{0.5f, 0.82f, 1.0f, 1.0f};
    static constexpr platform::Color kHealColour{0.4f, 1.0f, 0.45f, 1.0f};
    static constexpr platform::Color kShadowColour{0.0f, 0.0f, 0.0f, 0.75f};

    struct Slot {
        platform::Node* node = nullptr;  // carries the shadow text
        platform::Text* shadow = nullptr;
        platform::Text* value = nullptr;  // on a child, a little up and to the left of the shadow
        platform::Ref<const Creature> creature;
        Kind kind = Kind::Damage;
        std::int32_t amount = 0;
        platform::Vec3 start;
        float age = 0.0f;
        bool shown = false;
    };

    // Makes the pool of texts under this component's node (the scene calls it once).
    void Build();
    // Starts following the combat manager's events.
    void Listen(CombatManager& manager);

    // Shows a number over a combatant now.
    void Show(const Creature& creature, Kind kind, std::int32_t amount);

    const std::array<Slot, kPoolSize>& Slots() const { return slots; }
    // How many numbers have been shown since the scene was built.
    std::uint64_t ShownCount() const { return shownCount; }

    static platform::Color ColourOf(Kind kind);

  protected:
    void OnFrame() override;

  private:
    void OnEvent(const combat::CombatEvent& e);
    void Place(Slot& slot);

    std::array<Slot, kPoolSize> slots{};
    combat::CombatEvents::Subscription listening;
    std::uint64_t shownCount = 0;
};
