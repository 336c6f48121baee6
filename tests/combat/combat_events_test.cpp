// The combat's list of listeners: every listener hears every event at once, in the order it began to
// listen; a subscription that goes leaves the list, even in the middle of an event; one that outlives its
// list reads as empty.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/CombatEvents.h"

namespace {

using combat::CombatEvent;
using combat::CombatEvents;
using Kind = CombatEvent::Kind;

TEST(CombatEvents, EveryListenerHearsEachEventInTheOrderItBeganToListen) {
    CombatEvents events;
    std::vector<std::string> heard;
    auto a = events.Listen([&](const CombatEvent& e) { heard.push_back("a" + std::to_string(e.amount)); });
    auto b = events.Listen([&](const CombatEvent& e) { heard.push_back("b" + std::to_string(e.amount)); });
    events.Emit({.kind = Kind::Damage, .amount = 1});
    events.Emit({.kind = Kind::Damage, .amount = 2});
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
    EXPECT_EQ(events.ListenerCount(), 2u);
}

TEST(CombatEvents, ASubscriptionThatGoesLeavesTheList) {
    CombatEvents events;
    int heard = 0;
    {
        auto gone = events.Listen([&](const CombatEvent&) { ++heard; });
        events.Emit({.kind = Kind::Turn});
    }
    events.Emit({.kind = Kind::Turn});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(events.ListenerCount(), 0u);

    auto moved = events.Listen([&](const CombatEvent&) { ++heard; });
    CombatEvents::Subscription kept = std::move(moved);
    EXPECT_FALSE(moved);
    EXPECT_TRUE(kept);
    events.Emit({.kind = Kind::Turn});
    kept.reset();
    events.Emit({.kind = Kind::Turn});
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(kept);
}

TEST(CombatEvents, ListenersMayLeaveOrJoinWhileAnEventIsTold) {
    CombatEvents events;
    std::vector<std::string> heard;
    CombatEvents::Subscription self;
    CombatEvents::Subscription other;
    CombatEvents::Subscription joined;
    self = events.Listen([&](const CombatEvent&) {
        heard.push_back("self");
        self.reset();   // leaves in its own call
        other.reset();  // and takes the next one with it
        joined = events.Listen([&](const CombatEvent&) { heard.push_back("joined"); });
    });
    other = events.Listen([&](const CombatEvent&) { heard.push_back("other"); });
    events.Emit({.kind = Kind::Death});
    EXPECT_EQ(heard, (std::vector<std::string>{"self"})) << "one who joined hears the next event";
    events.Emit({.kind = Kind::Death});
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "joined"}));
}

TEST(CombatEvents, ASubscriptionOutlivingItsListReadsAsEmpty) {
    auto events = std::make_unique<CombatEvents>();
    auto listening = events->Listen([](const CombatEvent&) {});
    EXPECT_TRUE(listening);
    events.reset();
    EXPECT_FALSE(listening);
    listening.reset();  // and leaving then does nothing
}

}  // namespace
