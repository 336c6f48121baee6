// What replays cost: a combat's frames with and without its recording (time and allocations a frame), and a
// jump to the end of a long combat, which plays it again from its start in one go.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_count.h"
#include "combat/CombatManager.h"
#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "game_on_map.h"
#include "presentation/CombatUI.h"
#include "presentation/SoundManager.h"
#include "progression/VictoryPopup.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayWatch.h"
#include "scene/GameScene.h"

namespace {

// The frames of a level-12 combat under way; range(0) 1 records it, 0 does not (its recorder is taken away).
void BM_CombatFrameRecording(benchmark::State& state) {
    auto game = bench::GameOnMap(4242);
    if (state.range(0) == 0) {
        game->FindActive("ReplayKeeper")->Destroy();
        game->Step();
    }
    long long frames = 0;
    long long allocations = 0;
    long long steadyFrames = 0;
    long long steadyAllocations = 0;
    bool open = false;
    for (auto _ : state) {
        if (!open || bench::PopupShown()) {
            state.PauseTiming();
            if (bench::PopupShown()) {
                if (UI::i->combat->defeatPopup->active_self())
                    game->TouchNamed("DefeatButton");
                else if (!game->TouchNamed("RewardButton0"))
                    game->TouchNamed("VictoryOkButton");
                game->Step();
                game->TouchNamed("StatusCloseButton");
                game->Step();
            }
            game->TouchNamed("LevelButton(Clone)", 12);
            game->Step(30);
            open = true;
            state.ResumeTiming();
        }
        const long long before = bench::AllocatedSoFar().allocations;
        game->Step();
        const long long made = bench::AllocatedSoFar().allocations - before;
        allocations += made;
        ++frames;
        // A steady frame: the combat goes on after it (its last frame keeps the replay and the records).
        if (!bench::PopupShown()) {
            steadyAllocations += made;
            ++steadyFrames;
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
    state.counters["steady allocs/frame"] =
        static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames ? steadyFrames : 1);
}
BENCHMARK(BM_CombatFrameRecording)->Arg(0)->Arg(1);

// A jump to the end of a long combat (level 19, about a minute and a half of game time), from its start.
void BM_JumpToTheEndOfALongCombat(benchmark::State& state) {
    auto game = bench::GameOnMap(4242);
    game->TouchNamed("LevelButton(Clone)", 19);
    game->RunUntil(bench::PopupShown, 900.0f);
    const replay::Replay recorded = *replay::ReplayKeeper::i->last();
    for (auto _ : state) {
        replay::WatchCheck check = replay::CheckInGame(recorded);
        benchmark::DoNotOptimize(check);
        if (!check.problem.empty()) state.SkipWithError(check.problem.c_str());
    }
    state.counters["steps"] = recorded.steps;
    state.counters["seconds"] = recorded.steps * static_cast<double>(recorded.stepSeconds);
}
BENCHMARK(BM_JumpToTheEndOfALongCombat)->Unit(benchmark::kMillisecond);

}  // namespace
