/*
 * Turns a UTC moment into a calendar date, the date's text into a seed for the day, and that seed
 * into one per level. It also writes the line that reports a result, keeps a bounded list of such
 * lines, and picks out the storage keys that are kept apart. Nothing here holds state: equal
 * inputs give equal results.
 */
#include "frame/Daily.h"

#include <cstdio>

#include "frame/RecordKeys.h"
#include "frame/SavedProgress.h"

namespace Daily {

Date DateOf(std::int64_t utcSeconds) {
    // Days since 1970-01-01, rounded down for moments before it too.
    std::int64_t days = utcSeconds / 86400;
    // Division truncates towards zero, so second -1 gives day 0 with remainder -1 and must step
    // back to day -1.
    if (utcSeconds % 86400 < 0) --days;
    // The civil calendar from a day count, in eras of 400 years that start on 1 March.
    days += 719468;
    // The shift makes negative days round down too: -1 becomes -146097, which is era -1.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps day 146096 in year 399
    // instead of 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day 31 counted from 1 March gives month 1, and the next line makes it 1 April.
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    Date date;
    date.day = static_cast<std::int32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = static_cast<std::int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    date.year = static_cast<std::int32_t>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string DateText(const Date& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::int32_t DaySeed(const Date& date) {
    std::uint32_t hash = 2166136261u;
    // The hash covers the exact text, so changing the prefix or the date format changes the seeds.
    for (unsigned char c : "gridfighter daily " + DateText(date)) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

std::int32_t LevelSeed(std::int32_t daySeed, std::int32_t levelIndex) {
    // The + 1 keeps level 0 from getting the day's seed unchanged; unsigned arithmetic lets the
    // product wrap.
    const std::uint32_t step = 0x9E3779B9u * static_cast<std::uint32_t>(levelIndex + 1);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(daySeed) ^ step);
}

std::string ClockText(std::int64_t milliseconds) {
    // Negative times count as 0 and part seconds are dropped: 3725900 ms reads 1:02:05.
    const std::int64_t seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
    char text[48];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string ResultLine(std::string_view dateText, std::int32_t cleared, std::int64_t milliseconds) {
    return "gridfighter " + std::string(dateText) + " · " + std::to_string(cleared) + "/" +
           std::to_string(kLevels) + " · " + ClockText(milliseconds);
}

std::string WithResult(const std::string& results, const std::string& line) {
    std::string kept = line;
    // The new line is already counted, so the oldest lines fall off once kResultsKept is reached.
    int count = 1;
    std::size_t at = 0;
    while (count < kResultsKept && at < results.size()) {
        std::size_t end = results.find('\n', at);
        if (end == std::string::npos) end = results.size();
        // Empty lines are skipped and take no place in the count.
        if (end > at) {
            kept += "\n";
            kept.append(results, at, end - at);
            ++count;
        }
        at = end + 1;
    }
    return kept;
}

bool KeptApart(std::string_view key) {
    for (std::string_view progress :
         {SavedProgress::kFighterLevel, SavedProgress::kFighterAttackDamage, SavedProgress::kFighterHpMaxBase,
          SavedProgress::kFighterHp, SavedProgress::kProgressDigest})
        if (key == progress) return true;
    // Indexed keys match by prefix, whatever their index.
    return key.starts_with("featureLevel[") || key.starts_with("levelState[") || key.starts_with("records.");
}

}  // namespace Daily
