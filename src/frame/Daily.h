// The daily run's day, seed, saved keys and result line: what every player's game computes alike from the
// date in UTC, on the desktop and in the browser.
//
// The seed of a day is the 32-bit FNV-1a hash of the text "gridfighter daily " followed by the date as
// YYYY-MM-DD ("gridfighter daily 2026-12-31"), read as a signed number. Each level of the run starts its
// combat from a seed of its own, made from the day's seed and the level index (LevelSeed), so that a level
// draws the same monsters in the same places for everyone that day, whatever was played before it.
//
// The run keeps its own progress in the same store as the saved progress, under "daily." (the Fighter's
// keys, the feature levels, the level states and the kept combats, read through a view that puts the prefix
// on them: platform/key_prefix_store.h), and a few keys of its own beside them, listed below. The saved
// progress's own keys are never written while it is played.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Daily {

// A day of the calendar, in UTC.
struct Date {
    std::int32_t year = 1970;
    std::int32_t month = 1;  // 1 to 12
    std::int32_t day = 1;    // 1 to 31
    friend bool operator==(const Date&, const Date&) = default;
};

// The day that `utcSeconds` (seconds since 1970-01-01 00:00 UTC) falls on.
Date DateOf(std::int64_t utcSeconds);
// "2026-12-31".
std::string DateText(const Date& date);
// The day's seed, and a level's seed from it (the level index is mixed in with the golden ratio's step).
std::int32_t DaySeed(const Date& date);
std::int32_t LevelSeed(std::int32_t daySeed, std::int32_t levelIndex);

// The line a player copies at the end: "gridfighter 2026-12-31 · 14/21 · 12:34", the levels cleared of the
// 21 and the game time of all its combats (minutes and seconds, hours first past an hour: "1:02:03").
std::string ResultLine(std::string_view dateText, std::int32_t cleared, std::int64_t milliseconds);
std::string ClockText(std::int64_t milliseconds);

inline constexpr int kLevels = 21;

// The prefix of the run's copies of the progress keys, and which keys take it.
inline constexpr const char* kPrefix = "daily.";
bool KeptApart(std::string_view key);

// The run's own keys.
inline constexpr const char* kDateKey = "daily.date";          // the day of the run held: "2026-12-31"
inline constexpr const char* kStateKey = "daily.state";        // "playing", "won" or "lost"
inline constexpr const char* kTimeKey = "daily.milliseconds";  // game time of its combats so far
inline constexpr const char* kResultsKey = "daily.results";    // the lines of earlier runs, newest first
inline constexpr int kResultsKept = 7;                         // a week of them
// The lines of earlier runs with `line` put first (the oldest go past a week's).
std::string WithResult(const std::string& results, const std::string& line);
inline constexpr const char* kPlaying = "playing";
inline constexpr const char* kWon = "won";
inline constexpr const char* kLost = "lost";

}  // namespace Daily
