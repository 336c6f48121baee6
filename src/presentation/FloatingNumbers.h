// Numbers that rise from a combatant: damage in red, poison ticks in violet, damage a shield took in its own
// blue (in brackets), healing in green. They follow the combat's events and live a little over a second on
// the game's clock (so they stand still in a pause and run faster at a higher battle speed).
//
// A number must be read wherever it lands (a red plume, green grass, a bright burst), so each sits on an
// opaque dark plate, at full strength for its whole life: it pops in, never fades or shrinks, and goes at its
// end. It is born above the burst of the hit that made it and drawn over every other picture of the combat.
// Numbers that would meet each other or the hit points of a gauge take the next free place: higher up, or
// beside.
// With calm motion on (the device's `reduce_motion`) a number appears where it would start, neither rising
// nor popping, and stays as long.
//
// The texts are made once, in a pool, when the scene is built: showing a number allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
    static constexpr float kLifetime = 1.1f;  // seconds from appearing to gone
    static constexpr float kRise = 12.0f;     // pixels risen over the lifetime
    // Where a number's centre appears above its combatant's point: its plate clears the hit's burst (a
    // picture of 112 pixels around the same point) even while the number pops in larger.
    static constexpr float kStartY = 80.0f;
    // One place higher: over the whole sweep of the number below (its pop at the start, its rise after).
    static constexpr float kStackStep = 52.0f;
    static constexpr int kFontSize = 30;
    static constexpr float kPlateHeight = 34.0f;
    static constexpr float kPopScale = 1.3f;  // the size a number pops in at
    // How far a number's plate keeps from the top of the screen.
    static constexpr float kScreenMargin = 2.0f;
    // Where a number's centre appears below its combatant's point when the top of the screen has no room
    // for it above: its plate clears the combatant's bars (down to 70 pixels below the point) and the burst.
    static constexpr float kBelowY = 104.0f;

    static constexpr platform::Color kDamageColour{1.0f, 0.42f, 0.36f, 1.0f};
    static constexpr platform::Color kPoisonColour{0.8f, 0.5f, 1.0f, 1.0f};
    static constexpr platform::Color kAbsorbedColour{0.5f, 0.82f, 1.0f, 1.0f};
    static constexpr platform::Color kHealColour{0.4f, 1.0f, 0.45f, 1.0f};
    static constexpr platform::Color kPlateColour{0.07f, 0.06f, 0.1f, 1.0f};

    struct Slot {
        platform::Node* node = nullptr;
        platform::Image* plate = nullptr;  // on a child, under the value
        platform::Text* value = nullptr;   // on a child
        platform::Ref<const Creature> creature;
        Kind kind = Kind::Damage;
        std::int32_t amount = 0;
        platform::Vec3 start;
        float age = 0.0f;
        bool shown = false;
    };

    // Makes the pool of texts under this component's node (the scene calls it once).
    void Build();
    // What no number may lie on while it shows (the buttons and the strip along the top of the combat):
    // given by the scene once it is built.
    void KeepClearOf(const platform::Node& node) { keptClear.push_back(&node); }
    // Starts following the combat manager's events.
    void Listen(CombatManager& manager);

    // Shows a number over a combatant now.
    void Show(const Creature& creature, Kind kind, std::int32_t amount);

    const std::array<Slot, kPoolSize>& Slots() const { return slots; }
    // How many numbers have been shown since the scene was built.
    std::uint64_t ShownCount() const { return shownCount; }

    static platform::Color ColourOf(Kind kind);
    // The width of the plate under a text of `characters` characters.
    static float PlateWidth(std::size_t characters);
    // The rectangle a number's plate sweeps over its whole life from `start` (its centre at birth), at its
    // largest: numbers whose sweeps do not meet never cover each other.
    static platform::Rect Sweep(platform::Vec3 start, float plateWidth);

  protected:
    void OnFrame() override;

  private:
    void OnEvent(const combat::CombatEvent& e);
    void Place(Slot& slot);
    // Where a new number over `point` goes: the first place, going up and then to the sides (then below the
    // combatant, when the top of the screen has no room), whose sweep meets no number still shown, stays on
    // the screen and lies on nothing kept clear.
    platform::Vec3 FreePlace(platform::Vec3 point, float plateWidth, const Slot* self) const;
    bool MeetsWhatIsKeptClear(const platform::Rect& sweep) const;
    // Whether a sweep meets the hit-point bar (with its numbers) of any gauge on the field.
    static bool MeetsAGaugesHitPoints(const platform::Rect& sweep);

    std::array<Slot, kPoolSize> slots{};
    std::vector<const platform::Node*> keptClear;
    combat::CombatEvents::Subscription listening;
    std::uint64_t shownCount = 0;
};
