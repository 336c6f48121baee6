#include "encounter/Encounter.h"

#include <cstdint>
#include <limits>

#include "data/TableChecks.h"
#include "data/TableError.h"

namespace encounter {

std::int32_t GetAdjustedXp(const std::vector<int>& group, const std::vector<std::int32_t>& xp) {
    // Summed wide so that a table with huge "XP" values cannot wrap round to a cheap group.
    std::int64_t sum = 0;
    for (int row : group) sum += xp[static_cast<std::size_t>(row)];
    float product = static_cast<float>(sum) * kMultiplier[group.size()];
    // Truncation towards zero, held inside the range of a whole number.
    constexpr float kLimit = 2147483648.0f;
    if (product >= kLimit) return std::numeric_limits<std::int32_t>::max();
    if (product <= -kLimit) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(product);
}

std::vector<std::int32_t> XpColumn(const Table& rows, std::string_view file, std::span<const int> lines) {
    std::vector<std::int32_t> xp;
    xp.reserve(rows.size());
    std::vector<std::string> problems;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto cell = rows[r].find("XP");
        if (cell == rows[r].end()) {
            problems.push_back(data::CellPlace(file, r, lines, "XP") + ": missing");
        } else if (!cell->second.IsInt()) {
            problems.push_back(data::CellPlace(file, r, lines, "XP") + ": expected a whole number, found " +
                               cell->second.Describe());
        } else {
            xp.push_back(cell->second.AsInt());
        }
    }
    if (!problems.empty()) throw data::TableError(std::move(problems));
    return xp;
}

std::string EndLine(int pass, std::size_t candidateCount) {
    return "종료 (" + std::to_string(pass) + "회 계산) (후보 " + std::to_string(candidateCount) + "개)";
}

SearchResult GetStartingMonsterIndex(int levelIndex, const std::vector<std::int32_t>& xp,
                                     platform::Random& random, const PassObserver& observer) {
    SearchResult result;
    if (levelIndex < 0 || levelIndex >= kLevelCount || xp.empty()) return result;
    const std::int32_t medium = characterData[levelIndex][Medium];
    const std::int32_t hard = characterData[levelIndex][Hard];

    // Start from the highest row that costs less than hard on its own; row 0 when none does.
    int start = 0;
    for (int row = static_cast<int>(xp.size()) - 1; row >= 0; --row) {
        if (xp[static_cast<std::size_t>(row)] < hard) {
            start = row;
            break;
        }
    }
    std::vector<int> group;
    group.reserve(kMaxGroupSize);
    group.push_back(start);

    // A depth-first walk over the non-increasing groups: a group grows by repeating its last monster while it
    // costs less than hard, and is lowered from its end when it reaches hard or six monsters. The walk gives
    // up after kPassLimit passes, so a large table only offers the groups that begin with its highest rows.
    for (int pass = 0; pass < kPassLimit; ++pass) {
        result.passes = pass + 1;
        const std::int32_t cost = GetAdjustedXp(group, xp);
        if (observer) observer(pass, group, cost);
        if (cost < hard) {
            // Recorded before it grows, each time the walk meets it.
            if (cost >= medium) result.candidates.push_back(group);
            if (group.size() < kMaxGroupSize) {
                group.push_back(group.back());
                continue;
            }
        }
        // Lower the group: the last monster becomes the one of the row before; a row-0 monster leaves the
        // group and the one before it is lowered instead.
        while (!group.empty()) {
            if (group.back() >= 1) {
                --group.back();
                break;
            }
            group.pop_back();
        }
        if (group.empty()) {
            result.logLine = EndLine(pass, result.candidates.size());
            break;
        }
    }

    if (!result.candidates.empty()) {
        auto pick = random.Range(0, static_cast<std::int32_t>(result.candidates.size()));
        result.chosen = result.candidates[static_cast<std::size_t>(pick)];
    }
    return result;
}

}  // namespace encounter
