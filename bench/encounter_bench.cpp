// The encounter search at every level index on the game's own monster table, as a combat's start runs it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/CSVReader.h"
#include "data/TableError.h"
#include "encounter/Encounter.h"
#include "platform/random.h"

namespace {

// The "XP" column of assets/Monster.csv, or none with the reason in `problem`.
const std::optional<std::vector<std::int32_t>>& GameXp(std::string& problem) {
    // Declared before xp because the lambda writes to it. The lambda runs only on the first call;
    // later calls return the same column, or copy the same stored reason to the caller.
    static std::string reason;
    static const std::optional<std::vector<std::int32_t>> xp =
        []() -> std::optional<std::vector<std::int32_t>> {
        const std::filesystem::path file = std::filesystem::path(GRIDFIGHTER_ASSETS_DIR) / "Monster.csv";
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            reason = "the game's monster table assets/Monster.csv is not there yet";
            return std::nullopt;
        }
        std::ostringstream text;
        text << in.rdbuf();
        try {
            // Both calls stand inside the try, so a TableError from either becomes a reason to
            // skip the benchmark. A table without rows counts as no table.
            auto column = encounter::XpColumn(CSVReader::Parse(text.str()));
            if (column.empty()) reason = "assets/Monster.csv has no rows";
            return column.empty() ? std::nullopt : std::optional(column);
        } catch (const data::TableError& e) {
            reason = std::string("assets/Monster.csv cannot be searched: ") + e.what();
            return std::nullopt;
        }
    }();
    problem = reason;
    return xp;
}

// The generator is seeded once, before the loop, so each iteration continues the random sequence,
// while every run starts from the same point.
void BM_EncounterSearch(benchmark::State& state) {
    std::string problem;
    const auto& xp = GameXp(problem);
    if (!xp) {
        state.SkipWithError(problem.c_str());
        return;
    }
    const int level = static_cast<int>(state.range(0));
    platform::Random random;
    random.Seed(1);
    encounter::SearchResult last;
    for (auto _ : state) {
        last = encounter::GetStartingMonsterIndex(level, *xp, random);
        benchmark::DoNotOptimize(last);
    }
    // Both counters describe the last iteration's search and are not averages.
    state.counters["passes"] = last.passes;
    state.counters["candidates"] = static_cast<double>(last.candidates.size());
}
// DenseRange includes its upper end, hence the - 1.
BENCHMARK(BM_EncounterSearch)->DenseRange(0, encounter::kLevelCount - 1);

// The order is not restored between iterations: each shuffles what the one before left, which
// keeps the cost of a reset out of the timing.
void BM_Shuffle(benchmark::State& state) {
    platform::Random random;
    random.Seed(1);
    std::vector<int> places = {0, 1, 2, 3, 4, 5, 6, 7, 8};  // the monsters' nine places
    for (auto _ : state) {
        encounter::Shuffle(places, random);
        benchmark::DoNotOptimize(places.data());
    }
}
BENCHMARK(BM_Shuffle);

}  // namespace
