// What happens in a combat, as the rules tell it. The combat manager holds one list of listeners; every event
// goes to each of them at once, in the order they began to listen, and the events come in the order the rules
// make them (so a listener sees a frame exactly as it was played). The designer's tool prints them, the tests
// read them, and the screens and sounds follow the combat through them: the rules themselves know nothing of
// any screen.
//
// To listen, keep the subscription that Listen gives: it unsubscribes when it is destroyed or reset, and a
// subscription that outlives its combat manager reads as empty. See docs/architecture.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math.h"

class Creature;
class Feature;
class Spell;
class Square;

namespace combat {

struct CombatEvent {
    enum class Kind {
        Arrange,  // a monster was placed: creature, square, monsterIndex
        Turn,     // a turn started: creature, other = the target drawn (may be null)
        Move,     // a creature took a square: creature, square, from = the square it held before (or null)
        Logic,    // an action began its cause: feature, creature = caster, other = target
        Result,   // an action's result applies: the same
        Damage,   // hit points lost: creature, amount (after the shield), hpAfter, absorbed
        Heal,     // hit points gained: creature, amount (asked), hpAfter
        Spell,    // a spell was added (added = true) or ended: creature, name, spell
        Death,    // a creature died: creature
        // What the screens follow besides (the designer's tool prints none of these):
        Created,      // a creature was made, joined its party and stands on its square: creature
        Removed,      // a creature's object goes: creature
        Vitals,       // its hit points or their maximum changed: creature, hpAfter (as stored, may be below 0
                      // for a moment), hpMax
        Place,        // its position in the world changed: creature, at = the new world position
        AttackGauge,  // its attack gauge began to fill (added = true) or was emptied: creature
        Hit,          // its hit reaction began (added = true) or ended: creature
        Revive,       // it came back to life: creature
        Select,       // it waits for the player to pick its target: creature
        Picked,       // the player picked its target: creature, other
        ActionEnd,    // an action ended: feature, creature = caster
        Effect,       // a world effect to show: name, at, scale
        Open,         // a combat opened
        Victory,      // the victory is decided and shown, after the Fighter's level-up
        Defeat,       // the defeat is shown
        Closed,       // a combat was closed (added = true: after a victory, by the player's reward or OK)
        // What a replay keeps (nobody else needs them):
        Arranging,    // a level's combatants are about to be arranged; no random number is drawn yet
        ControlMode,  // the control mode changed: amount = the new mode (0 automatic, 1 manual)
        Step,         // a step of a playing combat is over: amount = steps played since the combat opened
        Closing,      // a combat is about to close: its monsters and spells are still there
        StepStart,    // a step of a playing combat begins: the whole of the last frame has played
        Tutorial,     // the tutorial staged a step: amount = the step, added = it was skipped to its end
    };
    Kind kind;
    const Creature* creature = nullptr;
    const Creature* other = nullptr;
    const Feature* feature = nullptr;
    const Square* square = nullptr;
    const Square* from = nullptr;
    std::string_view name = {};
    std::int32_t amount = 0;
    std::int32_t hpAfter = 0;
    std::int32_t hpMax = 0;
    std::int32_t absorbed = 0;
    std::int32_t monsterIndex = 0;
    bool added = false;
    const Spell* spell = nullptr;
    platform::Vec3 at = {};
    float scale = 1.0f;
};

class CombatEvents {
    struct Entry;
    struct List;

  public:
    using Listener = std::function<void(const CombatEvent&)>;

    // A listener's place in the list. Moving it moves the place; destroying or resetting it leaves the list.
    class Subscription {
      public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();
        // Whether it still listens (false once reset, or once its list is gone).
        explicit operator bool() const;

      private:
        friend class CombatEvents;
        Subscription(const std::shared_ptr<List>& list, Entry* entry) : list_(list), entry_(entry) {}
        std::weak_ptr<List> list_;
        Entry* entry_ = nullptr;
    };

    CombatEvents();
    CombatEvents(const CombatEvents&) = delete;
    CombatEvents& operator=(const CombatEvents&) = delete;

    // Adds a listener at the end of the list. One added while an event is being told hears the next one.
    [[nodiscard]] Subscription Listen(Listener listener);
    // Tells every listener, in order. Allocates nothing.
    void Emit(const CombatEvent& event) const;
    std::size_t ListenerCount() const;

  private:
    std::shared_ptr<List> list_;
};

// Tells the listeners of the combat manager of the running game (nothing when there is none).
void Emit(const CombatEvent& event);

}  // namespace combat
