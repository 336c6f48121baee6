// The encounter builder: which monsters a level gets. A level's window of experience cost runs from its
// Medium threshold (included) to its Hard threshold (excluded); the search walks the groups of one to six
// monster rows in a fixed depth-first order, highest rows first, records every group whose cost fits, and
// one of them is drawn at random. Also the list shuffle used for monster places, monster order and rewards.
//
// This is plain code: the combat manager calls it with the level index, the monster table's "XP" column and
// the game's random source, and writes the search's end line to the debug log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/CSVReader.h"
#include "platform/random.h"

namespace encounter {

// Columns of the character table.
enum CharacterData : int { Xp = 0, Medium = 1, Hard = 2 };

inline constexpr int kLevelCount = 21;

// Thresholds by level index: the character's experience (unused by the search), then the Medium and Hard
// experience costs.
inline constexpr std::int32_t characterData[kLevelCount][3] = {
    {0, 0, 0},
    {0, 50, 75},
    {300, 100, 150},
    {900, 150, 225},
    {2700, 250, 375},
    {6500, 500, 750},
    {14000, 600, 900},
    {23000, 750, 1100},
    {34000, 900, 1400},
    {48000, 1100, 1600},
    {64000, 1200, 1900},
    {85000, 1600, 2400},
    {100000, 2000, 3000},
    {120000, 2200, 3400},
    {140000, 2500, 3800},
    {165000, 2800, 4300},
    {195000, 3200, 4800},
    {225000, 3900, 5900},
    {265000, 4200, 6300},
    {305000, 4900, 7300},
    {355000, 5700, 8500},
};

// Cost factor by the number of monsters in a group: a crowd costs more than its members.
inline constexpr float kMultiplier[7] = {0.0f, 1.5f, 2.0f, 2.5f, 2.5f, 2.5f, 2.5f};

inline constexpr int kPassLimit = 100;
inline constexpr std::size_t kMaxGroupSize = 6;

// The cost of a group of monster rows: the sum of their "XP" (repeats counted) times the factor for the
// group's size, as a single-precision product truncated towards zero. `xp` is the monster table's "XP"
// column; every entry of the group must be a row of it.
std::int32_t GetAdjustedXp(const std::vector<int>& group, const std::vector<std::int32_t>& xp);

struct SearchResult {
    // Every group met with a cost inside the window, in the order the walk met them.
    std::vector<std::vector<int>> candidates;
    // Passes made: the pass in which the walk completed counts; kPassLimit when the walk was cut short.
    int passes = 0;
    // The debug line written when the walk completes; none when it was cut short at the pass limit.
    std::optional<std::string> logLine;
    // The group drawn from the candidates; none when there are none (the caller then places row 0 alone).
    std::optional<std::vector<int>> chosen;
};

// Watches each pass: its number, the group it looked at and that group's cost (for tests and the tool).
using PassObserver = std::function<void(int pass, const std::vector<int>& group, std::int32_t cost)>;

// Searches the monster table for the level's groups and draws one with `random` (one draw, only when there
// are candidates). A level index outside the character table or an empty table gives an empty result.
SearchResult GetStartingMonsterIndex(int levelIndex, const std::vector<std::int32_t>& xp,
                                     platform::Random& random, const PassObserver& observer = {});

// The "XP" column of the monster table, row by row. A row without a whole-number "XP" cell throws
// data::TableError naming `file`, the row (and its line when `lines` is given) and the problem, for every
// such row.
std::vector<std::int32_t> XpColumn(const Table& rows, std::string_view file = "Monster.csv",
                                   std::span<const int> lines = {});

// The search's end line for the debug log.
std::string EndLine(int pass, std::size_t candidateCount);

// Reorders the list in place: for each position from the first, the entry there trades places with one drawn
// from it to the end. One draw per entry; every order is equally likely.
template <class T>
void Shuffle(std::vector<T>& value, platform::Random& random) {
    const auto length = static_cast<std::int32_t>(value.size());
    for (std::int32_t i = 0; i < length; ++i) {
        T temp = std::move(value[static_cast<std::size_t>(i)]);
        std::int32_t j = random.Range(i, length);
        value[static_cast<std::size_t>(i)] = std::move(value[static_cast<std::size_t>(j)]);
        value[static_cast<std::size_t>(j)] = std::move(temp);
    }
}

}  // namespace encounter
