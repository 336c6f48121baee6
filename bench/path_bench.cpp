// The path search on the combat grid, for the routes a combat asks for most: straight across the grid, round
// a partly closed column, and a grid cut in two (the search that runs until its open list is empty).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "grid/PathManager.h"
#include "platform/engine.h"
#include "scene/GridTemplates.h"

namespace {

struct Case {
    std::pair<int, int> a, b;
    std::vector<std::pair<int, int>> closed;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {{0, 1}, {4, 1}, {{0, 1}, {4, 1}}},                  // across the grid: 20 passes
        {{0, 1}, {2, 1}, {{0, 1}, {2, 1}}},                  // two apart: 2 passes
        {{0, 1}, {4, 1}, {{0, 1}, {2, 1}, {2, 0}}},          // round a closed wall piece
        {{0, 1}, {4, 1}, {{0, 1}, {3, 0}, {3, 1}, {3, 2}}},  // cut in two: 27 passes, no route
        {{0, 0}, {3, 2}, {{0, 0}}},                          // from a corner
    };
    return cases;
}

void BM_FindPath(benchmark::State& state) {
    platform::Engine engine;
    engine.log().set_recording(false);
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);
    PathManager& paths = *grid.pathManager;
    const Case& c = Cases()[static_cast<std::size_t>(state.range(0))];
    for (auto [x, y] : c.closed) paths.AddEverClosedSquare(paths.square[x][y]);
    Square* a = paths.square[c.a.first][c.a.second];
    Square* b = paths.square[c.b.first][c.b.second];
    for (auto _ : state) {
        auto route = paths.FindPath(a, b);
        benchmark::DoNotOptimize(route);
    }
    state.counters["passes"] = paths.lastPassCount;
}
BENCHMARK(BM_FindPath)->DenseRange(0, 4);

// A walker crossing the grid as a creature does: one step per search, closing and opening squares.
void BM_WalkAcross(benchmark::State& state) {
    platform::Engine engine;
    engine.log().set_recording(false);
    scene::GridOnlyScene grid = scene::BuildGridOnlyScene(engine);
    PathManager& paths = *grid.pathManager;
    Square* target = paths.square[4][1];
    paths.AddEverClosedSquare(target);
    for (auto _ : state) {
        Square* walker = paths.square[0][1];
        paths.AddEverClosedSquare(walker);
        while (std::max(std::abs(walker->x - target->x), std::abs(walker->y - target->y)) >= 2) {
            auto route = paths.FindPath(walker, target);
            if (!route) break;
            paths.RemoveEverClosedSquare(walker);
            walker = (*route)[1];
            paths.AddEverClosedSquare(walker);
        }
        paths.RemoveEverClosedSquare(walker);
    }
}
BENCHMARK(BM_WalkAcross);

}  // namespace
