/*
 * Gathers findings in three passes without changing the combat: first over the creature nodes,
 * comparing each creature with its own gauges and both party lists, then over the lists
 * themselves, then over the action queue. The passes complement each other, since a list can hold
 * an entry that no creature node accounts for. A finding doesn't stop the run, so one creature can
 * yield several lines.
 */
#include "combat/CombatInvariants.h"

#include <algorithm>
#include <string>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Logic.h"
#include "grid/PathManager.h"

namespace combat {

namespace {

// The square is optional here because a creature without one is itself reported, and still needs a
// name in that line.
std::string Describe(const Creature& c) {
    std::string text = c.node().name();
    if (c.GetSquare())
        text += " on (" + std::to_string(c.GetSquare()->x) + ", " + std::to_string(c.GetSquare()->y) + ")";
    return text;
}

// A missing list holds nothing, so before the party lists exist each living creature is reported
// as absent from its own.
bool Holds(const PartyList* list, const Creature* c) {
    return list && std::any_of(list->begin(), list->end(), [c](const auto& r) { return r.get() == c; });
}

}  // namespace

std::vector<std::string> CheckInvariants(const CombatManager& manager) {
    std::vector<std::string> problems;
    const PartyList* parties[2] = {manager.partyCreature[0].get(), manager.partyCreature[1].get()};

    if (manager.creatures) {
        for (auto& child : manager.creatures->children()) {
            if (child->removal_pending()) continue;
            const Creature* c = child->GetComponent<Creature>();
            if (!c) continue;
            std::string who = Describe(*c);
            if (c->GetHp() < 0 || c->GetHp() > c->GetHpMax())
                problems.push_back(who + ": hit points " + std::to_string(c->GetHp()) + " outside 0.." +
                                   std::to_string(c->GetHpMax()));
            if (c->GetStamina() < 0.0f || c->GetStamina() > Creature::staminaMax)
                problems.push_back(who + ": stamina " + std::to_string(c->GetStamina()) +
                                   " outside its gauge");
            if (c->GetAttackTime() < 0.0f || c->GetAttackTime() > c->GetAttackTimeMax())
                problems.push_back(who + ": attack time " + std::to_string(c->GetAttackTime()) +
                                   " outside its gauge");
            bool dead = c->GetState() == Creature::State::Dead;
            // The party index must be 0 or 1: it picks an array slot, and 1 - own picks the other
            // one.
            int own = c->GetPartyIndex();
            bool inOwn = Holds(parties[own], c);
            bool inOther = Holds(parties[1 - own], c);
            if (inOther) problems.push_back(who + ": in the other party's list");
            if (dead && inOwn) problems.push_back(who + ": dead but still in its party list");
            if (!dead && !inOwn) problems.push_back(who + ": alive but not in its party list");
            if (!c->GetSquare()) problems.push_back(who + ": stands on no square");
        }
    }
    for (int p = 0; p < 2; ++p) {
        if (!parties[p]) continue;
        for (std::size_t k = 0; k < parties[p]->size(); ++k) {
            const Creature* c = (*parties[p])[k].get();
            // A removed creature leaves an empty reference, which has no name to describe, so the
            // loop goes on before the duplicate count.
            if (!c) {
                problems.push_back("party " + std::to_string(p) + " holds a removed creature");
                continue;
            }
            // The count runs for each entry, so a creature listed twice is reported twice.
            if (std::count_if(parties[p]->begin(), parties[p]->end(), [c](auto& r) { return r.get() == c; }) >
                1)
                problems.push_back(Describe(*c) + ": twice in party " + std::to_string(p));
        }
    }

    int playing = 0;
    for (auto& ref : manager.logic) {
        const Logic* l = ref.get();
        if (!l || l->node().removal_pending()) continue;
        // Actions in state None are still waiting their turn and don't count. With two playing,
        // one of them current, this gives one line here and "2 actions playing at once" below.
        if (l->GetState() != Logic::State::None) {
            ++playing;
            if (manager.currentLogic.get() != l)
                problems.push_back("an action plays that is not the current one");
        }
    }
    if (playing > 1) problems.push_back(std::to_string(playing) + " actions playing at once");
    return problems;
}

}  // namespace combat
