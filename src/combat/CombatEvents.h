// An optional observer of what happens in a combat, for the designer's tool and the soak test. The game
// leaves the sink empty; every report is one test of an empty std::function when nobody listens.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

class Creature;
class Feature;
class Square;

namespace combat {

struct CombatEvent {
    enum class Kind {
        Arrange,  // a monster was placed: creature, square, monsterIndex
        Turn,     // a turn started: creature, other = the target drawn (may be null)
        Move,     // a creature took a square: creature, square
        Logic,    // an action began its cause: feature, creature = caster, other = target
        Result,   // an action's result applies: the same
        Damage,   // hit points lost: creature, amount (after the shield), hpAfter, absorbed
        Heal,     // hit points gained: creature, amount (asked), hpAfter
        Spell,    // a spell was added (added = true) or ended: creature, name
        Death,    // a creature died: creature
    };
    explicit CombatEvent(Kind k) : kind(k) {}
    Kind kind;
    const Creature* creature = nullptr;
    const Creature* other = nullptr;
    const Feature* feature = nullptr;
    const Square* square = nullptr;
    std::string_view name;
    std::int32_t amount = 0;
    std::int32_t hpAfter = 0;
    std::int32_t absorbed = 0;
    std::int32_t monsterIndex = 0;
    bool added = false;
};

using EventSink = std::function<void(const CombatEvent&)>;

// The one sink; empty in the game.
EventSink& Sink();
inline bool Listening() {
    return static_cast<bool>(Sink());
}
inline void Emit(const CombatEvent& event) {
    if (auto& sink = Sink()) sink(event);
}

}  // namespace combat
