/*
 * Turns combat events into short lines for a screen reader and queues them in out_. OnEvent
 * gathers damage in caster_, targets_ and total_ until Flush says it as one line; turns, heals,
 * crossings and deaths go through Say at once. named_ remembers the creatures met, and gives their
 * names, the numbers of monsters of the same row and the hit points before a change. Vitals has to
 * arrive before the Damage or Heal it belongs to, because it moves the old reading into
 * previous_hp, from which Crossing is worked out.
 */
#include "presentation/CombatAnnouncer.h"

#include <algorithm>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "data/Monster.h"
#include "platform/language.h"
#include "presentation/ReaderTexts.h"

namespace {

using Kind = combat::CombatEvent::Kind;
using Priority = Announcements::Priority;

// What the lines of one creature are told apart by: its address, with the kind of line in the low bits
// (creatures are aligned well past them).
enum Tag : std::uint64_t { kDamageTag = 0, kHealTag = 1, kCrossingTag = 2, kDeathTag = 3 };
// Subjects are compared only within one priority, and the creatures' lines use Amount and Danger,
// so these two fixed numbers cannot clash with an address. One number for all turns lets a new
// turn replace the one still waiting.
constexpr std::uint64_t kTurnSubject = 4;
constexpr std::uint64_t kEndSubject = 5;

// The low three bits are cleared before the tag goes in: address 0x1008 with kCrossingTag gives
// 0x100A. The creature itself is not read, so a pointer to one that has gone will do.
std::uint64_t SubjectOf(const Creature* creature, Tag tag) {
    return (reinterpret_cast<std::uintptr_t>(creature) & ~std::uint64_t{7}) | tag;
}

// Which third of its maximum the hit points are in: 0 up to a third, 1 up to two thirds, 2 above.
std::int32_t BandOf(std::int64_t hp, std::int64_t hpMax) {
    // Without a usable maximum both readings of a change land in the top band, so Crossing finds
    // nothing to say.
    if (hpMax <= 0) return 2;
    hp = std::max<std::int64_t>(hp, 0);
    // Multiplying avoids the rounding of a division. Of 100, 33 is in band 0 (99 <= 100), 34 and
    // 66 are in band 1, and 67 is in band 2 (201 > 200).
    if (hp * 3 <= hpMax) return 0;
    if (hp * 3 <= hpMax * 2) return 1;
    return 2;
}

}  // namespace

void CombatAnnouncer::Listen(combat::CombatEvents& events) {
    subscription_ = events.Listen([this](const combat::CombatEvent& e) { OnEvent(e, now_); });
    // The Fighter was made before anyone listened.
    if (CombatManager::i && CombatManager::i->fighter) Add(CombatManager::i->fighter, -1);
}

// The address alone is not enough, since a new creature may get the memory of one that has gone;
// the entry counts only while its id is live. The pointer is compared but not followed, so a stale
// one may be asked about.
CombatAnnouncer::Named* CombatAnnouncer::Find(const Creature* creature) {
    if (!creature) return nullptr;
    for (std::size_t i = 0; i < named_count_; ++i) {
        Named& n = named_[i];
        if (n.who == creature && platform::ObjectTable::Live(n.id)) return &n;
    }
    return nullptr;
}

// Finds the creature's entry or makes one; `monster` is its row in the monster table, or -1 when
// not known. A new creature must be alive, as its id and hit points are read. Returns null when
// the table is full of live creatures, and such a creature is then called by a general word.
CombatAnnouncer::Named* CombatAnnouncer::Add(const Creature* creature, std::int32_t monster) {
    Named* n = Find(creature);
    if (!n) {
        // A creature that went without a word makes room.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < named_count_; ++i)
            if (platform::ObjectTable::Live(named_[i].id)) named_[kept++] = named_[i];
        named_count_ = kept;
        if (named_count_ == named_.size()) return nullptr;
        n = &named_[named_count_++];
        *n = Named{};
        n->who = creature;
        n->id = creature->id();
        n->hp = n->previous_hp = creature->GetHp();
    }
    // The row is set once: Created adds the creature with -1 and Arrange fills the row in. The
    // number counts the others of that row already known, so the first gets 1 and the second 2.
    if (monster >= 0 && n->monster < 0) {
        n->monster = monster;
        std::int32_t same = 0;
        for (std::size_t i = 0; i < named_count_; ++i)
            if (&named_[i] != n && named_[i].monster == monster) ++same;
        n->number = same + 1;
    }
    return n;
}

void CombatAnnouncer::Forget(const Creature* creature) {
    for (std::size_t i = 0; i < named_count_; ++i) {
        if (named_[i].who != creature) continue;
        // Closing the gap keeps the entries packed below named_count_, the range that the loops
        // here walk.
        std::move(named_.begin() + static_cast<std::ptrdiff_t>(i + 1),
                  named_.begin() + static_cast<std::ptrdiff_t>(named_count_),
                  named_.begin() + static_cast<std::ptrdiff_t>(i));
        --named_count_;
        return;
    }
}

// Gives the general word for a monster when the row is out of range or its Name cell is missing,
// empty or not text. The test for a negative row must stay ahead of the cast to an unsigned size.
std::string_view CombatAnnouncer::MonsterName(std::int32_t row) const {
    const platform::Language& language = platform::CurrentLanguage();
    if (row < 0 || static_cast<std::size_t>(row) >= Monster::data.size())
        return language.View(reader_texts::kMonster);
    const TableRow& cells = Monster::data[static_cast<std::size_t>(row)];
    auto name = cells.find(std::string_view("Name"));
    if (name == cells.end() || !name->second.IsText() || name->second.AsText().empty())
        return language.View(reader_texts::kMonster);
    return language.Shown(name->second.AsText());
}

std::string_view CombatAnnouncer::NameOf(const Creature* creature) {
    return NameInto(creature, name_);
}

// The result may point into `buffer`, so a line with two names needs two buffers, or the second
// name would overwrite the first.
std::string_view CombatAnnouncer::NameInto(const Creature* creature, std::array<char, 96>& buffer) {
    const Named* n = Find(creature);
    if (!n) {
        // Not read through the pointer: a creature that struck a frame ago may be gone.
        if (creature && CombatManager::i && creature == CombatManager::i->fighter)
            return platform::CurrentLanguage().View(reader_texts::kFighter);
        return platform::CurrentLanguage().View(reader_texts::kMonster);
    }
    if (n->monster < 0)
        return platform::CurrentLanguage().View(creature->IsFighter() ? reader_texts::kFighter
                                                                      : reader_texts::kMonster);
    std::string_view name = MonsterName(n->monster);
    // The number is added only while another entry shares the row. A dead monster still counts
    // until it is removed, because Death only marks it.
    bool alone = true;
    for (std::size_t i = 0; i < named_count_ && alone; ++i)
        if (&named_[i] != n && named_[i].monster == n->monster) alone = false;
    if (alone) return name;
    std::array<char, 16> digits;
    return FillPattern(buffer.data(), buffer.size(), reader_texts::kNumbered,
                       {name, NumberText(digits, n->number)});
}

// The arguments must not point into line_, which is written here. Add copies the text, so line_ is
// free again afterwards.
void CombatAnnouncer::Say(Priority priority, std::uint64_t subject, std::string_view pattern,
                          std::initializer_list<std::string_view> args) {
    // Said in the player's language: the pattern is looked up, its parts (names) were.
    out_.Add(priority, subject,
             FillPattern(line_.data(), line_.size(), platform::CurrentLanguage().View(pattern), args), now_);
}

// Says the gathered damage as one line and starts afresh. With nothing gathered it says nothing,
// but still forgets the caster.
void CombatAnnouncer::Flush() {
    if (total_ > 0 && target_count_ > 0) {
        std::array<char, 16> amount;
        std::string_view who = NameInto(caster_, name_);
        if (!caster_) {
            Say(Priority::Amount, SubjectOf(first_target_, kDamageTag), reader_texts::kHurt,
                {NameInto(first_target_, second_name_), NumberText(amount, total_)});
        } else if (target_count_ == 1) {
            Say(Priority::Amount, SubjectOf(caster_, kDamageTag), reader_texts::kHit,
                {who, NameInto(first_target_, second_name_), NumberText(amount, total_)});
        } else {
            std::array<char, 16> count;
            // Blows of 30 and 20 on two targets are said as 2 targets and 50 in all. The caster is
            // the subject, so its next damage line replaces this one if it still waits.
            Say(Priority::Amount, SubjectOf(caster_, kDamageTag), reader_texts::kHitMany,
                {who, NumberText(count, static_cast<std::int64_t>(target_count_)),
                 NumberText(amount, total_)});
        }
    }
    caster_ = nullptr;
    first_target_ = nullptr;
    // A count of zero is enough to empty targets_; its old pointers are not looked at again.
    target_count_ = 0;
    total_ = 0;
}

void CombatAnnouncer::Crossing(const Creature* creature, std::int64_t before, std::int64_t after,
                               std::int64_t hpMax) {
    const std::int32_t was = BandOf(before, hpMax), band = BandOf(after, hpMax);
    // A death is said on its own.
    if (band == was || after <= 0) return;
    const char* pattern = nullptr;
    // Only the band reached is said: a fall from 70 to 30 of 100 goes from band 2 to 0 and gives
    // the one-third line alone.
    if (band < was)
        pattern = band == 0 ? reader_texts::kBelowOneThird : reader_texts::kBelowTwoThirds;
    else
        pattern = band == 2 ? reader_texts::kAboveTwoThirds : reader_texts::kAboveOneThird;
    Say(creature->IsFighter() ? Priority::Danger : Priority::Amount, SubjectOf(creature, kCrossingTag),
        pattern, {NameInto(creature, name_)});
}

void CombatAnnouncer::OnEvent(const combat::CombatEvent& e, double now) {
    now_ = now;
    switch (e.kind) {
        case Kind::Arranging: {
            // A new combat: the monsters of the last one are gone.
            Flush();
            std::size_t kept = 0;
            // Entries without a row, such as the Fighter's, stay; dropping the others starts the
            // numbering at 1 again.
            for (std::size_t i = 0; i < named_count_; ++i)
                if (named_[i].monster < 0 && platform::ObjectTable::Live(named_[i].id))
                    named_[kept++] = named_[i];
            named_count_ = kept;
            break;
        }
        case Kind::Created:
            Add(e.creature, -1);
            break;
        case Kind::Arrange:
            Add(e.creature, e.monsterIndex);
            break;
        case Kind::Removed:
            Forget(e.creature);
            break;
        case Kind::Turn:
            Say(Priority::Turn, kTurnSubject, reader_texts::kTurn, {NameInto(e.creature, name_)});
            break;
        case Kind::Logic:
        case Kind::Result:
            // A new action's damage is its own.
            if (e.creature != caster_) Flush();
            // Set after Flush, which clears it. Logic and Result of the same caster therefore
            // gather into one line.
            caster_ = e.creature;
            break;
        case Kind::Damage:
            if (e.amount <= 0) break;
            if (!first_target_) first_target_ = e.creature;
            // A target struck twice is counted once while both amounts add up: 10 and 10 on one
            // and 5 on another give 2 targets and 25. Once targets_ is full the count stops, but
            // the total still grows.
            if (std::find(targets_.begin(), targets_.begin() + static_cast<std::ptrdiff_t>(target_count_),
                          e.creature) == targets_.begin() + static_cast<std::ptrdiff_t>(target_count_) &&
                target_count_ < targets_.size())
                targets_[target_count_++] = e.creature;
            total_ += e.amount;
            if (const Named* n = Find(e.creature))
                Crossing(e.creature, n->previous_hp, e.hpAfter, e.creature->GetHpMax());
            break;
        case Kind::Heal:
            if (e.amount > 0) {
                std::array<char, 16> amount;
                Say(Priority::Amount, SubjectOf(e.creature, kHealTag), reader_texts::kHealed,
                    {NameInto(e.creature, name_), NumberText(amount, e.amount)});
                // A heal past the maximum is read twice, past it and then at it: the first reading is the
                // hit points before it plus the heal.
                if (const Named* n = Find(e.creature)) {
                    const std::int64_t hpMax = e.creature->GetHpMax();
                    // At 60 of 100, a heal of 50 is read as 110 and then 100, so previous_hp is
                    // 110 and 110 - 50 gives back 60. Taken as it is, 110 would already be in the
                    // top band and the crossing would be missed.
                    const std::int64_t before =
                        n->previous_hp > hpMax ? n->previous_hp - e.amount : n->previous_hp;
                    Crossing(e.creature, before, e.hpAfter, hpMax);
                }
            }
            break;
        case Kind::Vitals:
            if (Named* n = Find(e.creature) ? Find(e.creature) : Add(e.creature, -1)) {
                // The last reading becomes the one before, ready for the Damage or Heal that
                // follows.
                n->previous_hp = n->hp;
                n->hp = e.hpAfter;
            }
            break;
        case Kind::Death:
            Flush();
            if (Named* n = Find(e.creature)) n->dead = true;
            // Danger outranks Amount, so the death goes out ahead of the damage line that Flush
            // has just queued.
            Say(Priority::Danger, SubjectOf(e.creature, kDeathTag), reader_texts::kDied,
                {NameInto(e.creature, name_)});
            break;
        case Kind::ActionEnd:
        case Kind::Step:
            Flush();
            break;
        case Kind::Victory:
            Flush();
            // A newly queued End line drops the waiting lines below it, even the one from Flush;
            // that call still matters, as it keeps this combat's damage from being added to a
            // later line.
            out_.Add(Priority::End, kEndSubject, platform::CurrentLanguage().View(reader_texts::kVictory),
                     now_);
            break;
        case Kind::Defeat:
            Flush();
            out_.Add(Priority::End, kEndSubject, platform::CurrentLanguage().View(reader_texts::kDefeat),
                     now_);
            break;
        default:
            break;
    }
}
