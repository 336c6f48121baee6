// Headless combats on the game's own scene and tables: a whole combat at level indices 1, 10 and 19 (each
// iteration a new seed), and the cost of one frame of a long combat with six monsters on the field.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "allocation_count.h"
#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "features/Feature.h"
#include "frontends/headless/headless_frontend.h"
#include "grid/PathManager.h"
#include "scene/GameScene.h"

namespace {

bool HaveTables(benchmark::State& state) {
    const std::filesystem::path assets = GRIDFIGHTER_ASSETS_DIR;
    if (std::filesystem::exists(assets / "Monster.csv") && std::filesystem::exists(assets / "Feature.csv"))
        return true;
    state.SkipWithError("the game's tables assets/Monster.csv and assets/Feature.csv are not there");
    return false;
}

std::unique_ptr<frontends::HeadlessFrontend> StartGame(std::int32_t seed) {
    frontends::HeadlessFrontend::Options options;
    options.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
    options.now_ticks = [seed] { return static_cast<std::int64_t>(static_cast<std::uint32_t>(seed)); };
    auto game = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    scene::BuildGameScene(game->engine());
    game->Step();
    return game;
}

// A whole combat from the arrangement to the shown result (or 20 minutes of play), at 60 frames a second.
void BM_WholeCombat(benchmark::State& state) {
    if (!HaveTables(state)) return;
    const int level = static_cast<int>(state.range(0));
    // 1: a Fighter of 2000 hit points, so the combat lasts until every monster has fallen.
    const bool strong = state.range(1) != 0;
    std::int32_t seed = 1;
    std::int64_t frames = 0;
    // What the combat itself allocates, from the arrangement to its end (not the game's start or teardown).
    long long allocations = 0;
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = StartGame(seed++);
        CombatManager& manager = *CombatManager::i;
        manager.currentLevelIndex = level;
        if (strong) manager.fighter->InitHp(2000);
        const bench::AllocationCount before = bench::AllocatedSoFar();
        state.ResumeTiming();

        manager.ArrangeCreature();
        manager.OpenCombat();
        std::uint64_t start = game->engine().scene().frame_count();
        for (int frame = 0; frame < 60 * 60 * 20 && manager.GetState() == CombatManager::State::Playing;
             ++frame)
            game->Step();
        frames += static_cast<std::int64_t>(game->engine().scene().frame_count() - start);

        state.PauseTiming();
        const bench::AllocationCount after = bench::AllocatedSoFar();
        allocations += after.allocations - before.allocations;
        bytes += after.bytes - before.bytes;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames/combat"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["allocs/combat"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["bytes/combat"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_WholeCombat)
    ->ArgNames({"level", "strong"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({19, 0})
    ->Args({19, 1})
    ->Unit(benchmark::kMillisecond)
    // Seeds 1 to 30 in every run, so that the figures of two builds are those of the same combats.
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One frame of a combat that does not end: six monsters and a Fighter that nobody can kill.
void BM_FrameWithSixMonsters(benchmark::State& state) {
    if (!HaveTables(state)) return;
    auto game = StartGame(99);
    CombatManager& manager = *CombatManager::i;
    manager.fighter->InitHp(1000000);
    manager.fighter->GainFeature("Poison");
    manager.fighter->GainFeature("ManaShield");
    for (int k = 0; k < 6; ++k) {
        auto [x, y] = CombatManager::kMonsterPlaces[static_cast<std::size_t>(k)];
        Creature* m = manager.CreateMonster(0, PathManager::i->square[x][y]);
        m->InitHp(1000000);
    }
    manager.OpenCombat();
    game->Step(600);  // into the thick of it
    for (auto _ : state) game->Step();
}
BENCHMARK(BM_FrameWithSixMonsters)->Unit(benchmark::kMicrosecond);

}  // namespace
