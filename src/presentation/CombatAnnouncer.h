// Tells a screen reader what happens in a combat, from the combat's events: whose turn starts, the damage of
// each action summed up for the creature that acted (and healing), hit points crossing a third of their
// maximum either way, a death, the victory or the defeat. The lines go to an Announcements queue, which
// decides what is said when.
//
// Creatures are named as a player sees them: the Fighter, and each monster by its table name, numbered when
// others of its kind fight too ("슬라임 2"). Lines are written into fixed buffers: a combat frame allocates
// nothing here.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "combat/CombatEvents.h"
#include "platform/object.h"
#include "presentation/Announcements.h"

class Creature;

class CombatAnnouncer {
  public:
    explicit CombatAnnouncer(Announcements& out) : out_(out) {}
    CombatAnnouncer(const CombatAnnouncer&) = delete;
    CombatAnnouncer& operator=(const CombatAnnouncer&) = delete;

    // Follows the combat of these events (until destroyed or told to follow another).
    void Listen(combat::CombatEvents& events);
    // One event as it happens; `now` is the player's real time, in seconds.
    void OnEvent(const combat::CombatEvent& event, double now);
    // The real time the next events happen at (the front end sets it before each frame).
    void set_now(double now) { now_ = now; }

    // What the player calls the creature (the Fighter, "슬라임 2"): a view into a buffer of this object,
    // valid until the next call.
    std::string_view NameOf(const Creature* creature);

    static constexpr std::size_t kMostCreatures = 24;

  private:
    struct Named {
        const Creature* who = nullptr;
        platform::ObjectId id;
        std::int32_t monster = -1;  // its row of the monster table; -1: the Fighter or not known
        std::int32_t number = 0;    // among those of its row, from 1
        // Its hit points as the last two readings of them said (a change is read before the damage or
        // healing that made it is told).
        std::int32_t hp = 0, previous_hp = 0;
        bool dead = false;
    };
    Named* Find(const Creature* creature);
    Named* Add(const Creature* creature, std::int32_t monster);
    void Forget(const Creature* creature);
    std::string_view MonsterName(std::int32_t row) const;
    std::string_view NameInto(const Creature* creature, std::array<char, 96>& buffer);
    void Flush();
    void Crossing(const Creature* creature, std::int64_t before, std::int64_t after, std::int64_t hpMax);
    void Say(Announcements::Priority priority, std::uint64_t subject, std::string_view pattern,
             std::initializer_list<std::string_view> args);

    Announcements& out_;
    combat::CombatEvents::Subscription subscription_;
    double now_ = 0;
    std::array<Named, kMostCreatures> named_{};
    std::size_t named_count_ = 0;
    // The damage of the action under way: who acted, whom it hit first, how many it hit and how much.
    const Creature* caster_ = nullptr;
    const Creature* first_target_ = nullptr;
    std::array<const Creature*, kMostCreatures> targets_{};
    std::size_t target_count_ = 0;
    std::int64_t total_ = 0;
    std::array<char, Announcements::kLineBytes> line_{};
    std::array<char, 96> name_{};
    std::array<char, 96> second_name_{};
};
