// Where the game keeps its replays and the records of the run, beside the saved progress in the same store
// but under keys of their own ("records." ...), never among the progress keys:
//
//   records.count         how many combats were ever kept (the next one's number)
//   records.replay[k]     the last 50 combats, combat n in slot n % 50
//   records.best[L]       the fastest victory of level index L, kept even after it leaves the last 50
//   records.level[L]      the totals of level L: combats, victories, defeats, game time, damage dealt and
//                         taken, healing, best time
//   records.actions       the Fighter's actions by feature row, over the whole run
//   records.damage        the damage its party dealt by feature row, and last what no action dealt
//   records.open          the combat under way, as it stood when it was last kept (at each of the player's
//                         inputs, when the game was paused, hidden or closed); a game that starts and finds
//                         one keeps it as left: the game was killed under it
//
// A kept combat is one text: "<number> <level> <result> <milliseconds> <dealt> <taken> <healed> <replay>",
// the replay as the text of its link; the level is -1 for the tutorial's combat. An entry that cannot be
// read (a hand-edited store) is passed over.
//
// A combat left before its result counts in its level's totals as left (neither a victory nor a defeat),
// with the time and damage it had reached. The tutorial's combat is listed but counts in no totals: it is a
// lesson, not one of the run's combats.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/RecordKeys.h"
#include "replay/Replay.h"
#include "replay/ReplayRecorder.h"

namespace platform {
class SettingsStore;
}

namespace replay {

struct KeptCombat {
    static constexpr std::int32_t kTutorial = -1;  // the level of the tutorial's combat
    std::int64_t number = 0;
    std::int32_t level = 0;
    Outcome outcome = Outcome::None;
    std::int64_t milliseconds = 0;  // game time
    std::int64_t dealt = 0;
    std::int64_t taken = 0;
    std::int64_t healed = 0;
    std::string link;   // the replay, as the text of a link
    bool best = false;  // kept as its level's best
};

struct LevelTotals {
    std::int64_t combats = 0;
    std::int64_t victories = 0;
    std::int64_t defeats = 0;
    std::int64_t left = 0;  // left before their result
    std::int64_t milliseconds = 0;
    std::int64_t dealt = 0;
    std::int64_t taken = 0;
    std::int64_t healed = 0;
    std::int64_t bestMilliseconds = 0;  // of a victory; 0 before the first
};

inline constexpr int kKeptCombats = RecordKeys::kSlots;
inline constexpr int kLevels = RecordKeys::kLevels;
inline constexpr int kFeatureRows = 32;

class ReplayShelf {
  public:
    explicit ReplayShelf(platform::SettingsStore& store) : store_(store) {}

    // Makes the room kept combats are written through (called when the scene is built): keeping one then
    // allocates nothing.
    static void MakeRoom();

    // Keeps a finished combat (one step of the store): among the last 50, as its level's best when it is a
    // victory faster than the best, and in the totals.
    void Keep(const Replay& replay, const CombatSummary& summary);
    // Keeps the combat under way as it stands (a left replay), in place of the one kept before, so that a
    // game killed under it loses only what came after; Keep clears it.
    void KeepUnderWay(const Replay& replay, const CombatSummary& summary);
    // A combat under way found at a start (the game was killed under it) is kept as left. Returns whether
    // there was one.
    bool KeepLeftUnderWay();

    // The kept combats, the newest first, then the bests that have left the last 50 (by level).
    std::vector<KeptCombat> List() const;
    LevelTotals Totals(int level) const;
    std::array<std::int64_t, kFeatureRows> Actions() const;
    // Damage dealt over the run by feature row; the last entry is what no action dealt.
    std::array<std::int64_t, kFeatureRows + 1> Damage() const;

    static platform::IndexedKey SlotKey(int slot) { return RecordKeys::Slot(slot); }
    static platform::IndexedKey BestKey(int level) { return RecordKeys::Best(level); }
    static platform::IndexedKey LevelKey(int level) { return RecordKeys::Level(level); }
    static constexpr const char* kCountKey = RecordKeys::kCount;
    static constexpr const char* kActionsKey = RecordKeys::kActions;

  private:
    platform::SettingsStore& store_;
};

// An entry's text and back (nothing for one that cannot be read).
std::string EntryText(const KeptCombat& kept);
std::optional<KeptCombat> ReadEntry(const std::string& text);

}  // namespace replay
