// Whole combats the way the campaign command plays them: a level button's touch, the frames until a popup
// shows, and the way back to the map. Also the idle frames of the map and of a combat in progress, with the
// allocations they make (none is expected once a combat is under way).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "allocation_count.h"
#include "combat/CombatManager.h"
#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "frontends/headless/headless_frontend.h"
#include "game_on_map.h"
#include "platform/view.h"
#include "presentation/CombatUI.h"
#include "presentation/SoundManager.h"
#include "progression/Map.h"
#include "progression/VictoryPopup.h"
#include "scene/GameScene.h"
#include "scene/ReaderFeed.h"

namespace {

long long Allocations() {
    return bench::AllocatedSoFar().allocations;
}

void BackToMap(frontends::HeadlessFrontend& game) {
    if (UI::i->combat->defeatPopup->active_self()) {
        game.TouchNamed("DefeatButton");
    } else if (!game.TouchNamed("RewardButton0")) {
        game.TouchNamed("VictoryOkButton");
    }
    game.Step();
    game.TouchNamed("StatusCloseButton");
    game.Step();
    if (!game.FindActive("Map")) UI::i->map->node().SetActive(true);
}

void BM_LevelCombat(benchmark::State& state) {
    auto game = bench::GameOnMap(12345);
    const int level = static_cast<int>(state.range(0));
    long long frames = 0;
    for (auto _ : state) {
        const auto before = game->engine().scene().frame_count();
        game->TouchNamed("LevelButton(Clone)", level);
        game->RunUntil(bench::PopupShown, 600.0f);
        frames += static_cast<long long>(game->engine().scene().frame_count() - before);
        state.PauseTiming();
        BackToMap(*game);
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelCombat)->Arg(0)->Arg(5)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// One frame of a combat under way: the gauges, the loop, the creatures' ticks. The allocations counted are
// those of the frames themselves (new actions, effects and routes included), not of the restarts.
void BM_CombatFrame(benchmark::State& state) {
    auto game = bench::GameOnMap(12345);
    game->TouchNamed("LevelButton(Clone)", 12);
    game->Step(30);
    long long frames = 0;
    long long frameAllocations = 0;
    long long framesAllocating = 0;
    for (auto _ : state) {
        if (bench::PopupShown()) {
            state.PauseTiming();
            BackToMap(*game);
            game->TouchNamed("LevelButton(Clone)", 12);
            game->Step(30);
            state.ResumeTiming();
        }
        const long long before = Allocations();
        game->Step();
        const long long made = Allocations() - before;
        frameAllocations += made;
        framesAllocating += made > 0;
        ++frames;
    }
    const double counted = static_cast<double>(frames ? frames : 1);
    state.counters["allocs/frame"] = static_cast<double>(frameAllocations) / counted;
    // The share of frames that allocate at all: those in which an action, an effect or a route is made.
    state.counters["allocating"] = static_cast<double>(framesAllocating) / counted;
}
BENCHMARK(BM_CombatFrame);

// Every frame of a whole combat at every level, one after the other as a campaign plays them, counting what
// each frame allocates: from the first frame after the level button's touch to the frame that shows the
// popup, that one included (it levels the Fighter up, keeps the combat on the shelf, writes the save and
// composes the rewards). The save is a store of the game's own kind in a file, as a player's is; what SQLite
// allocates for itself (its page cache) is its own and not counted, only the game's allocations are.
void BM_AllocationsInCombatFrames(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gridfighter-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    long long frames = 0;
    long long allocating = 0;
    long long allocations = 0;
    long long most = 0;
    long long endAllocations = 0;
    long long victories = 0;
    long long defeats = 0;
    // A Fighter of a mid-campaign strength wins every level; one just started loses the later ones.
    const bench::FighterStrength strengths[] = {{}, {1, 10, 12}};
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            auto game =
                bench::GameOnMap(12345, folder / ("save" + std::to_string(pass) + ".db"), strengths[pass]);
            for (int level = 0; level < Map::kLevelCount; ++level) {
                state.PauseTiming();
                game->TouchNamed("LevelButton(Clone)", level);
                state.ResumeTiming();
                for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
                    const long long before = Allocations();
                    game->Step();
                    const long long made = Allocations() - before;
                    ++frames;
                    allocations += made;
                    allocating += made > 0;
                    most = std::max(most, made);
                    if (bench::PopupShown()) {
                        endAllocations += made;
                        (UI::i->combat->defeatPopup->active_self() ? defeats : victories) += 1;
                        break;
                    }
                }
                state.PauseTiming();
                BackToMap(*game);
                state.ResumeTiming();
            }
            state.counters["copies built short"] +=
                static_cast<double>(game->engine().templates().built_short());
        }
    }
    std::filesystem::remove_all(folder);
    const double counted = static_cast<double>(frames ? frames : 1);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / counted;
    state.counters["allocating"] = static_cast<double>(allocating) / counted;
    state.counters["most in a frame"] = static_cast<double>(most);
    // The frames that end a combat (a victory's or a defeat's popup shows), counted above as well.
    state.counters["allocs at the end"] = static_cast<double>(endAllocations);
    state.counters["victories"] = static_cast<double>(victories);
    state.counters["defeats"] = static_cast<double>(defeats);
}
BENCHMARK(BM_AllocationsInCombatFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same combats with a screen reader's feed read after every frame, as the browser reads it: the screen's
// outline every tenth of a second and the combat's lines. Its own cost per frame and what it allocates
// (nothing is expected once the first combat has grown its buffers).
void BM_ReaderFeedInCombatFrames(benchmark::State& state) {
    auto game = bench::GameOnMap(12345);
    scene::ReaderFeed feed;
    feed.Listen(CombatManager::i->events());
    auto& engine = game->engine();
    long long frames = 0, allocating = 0, allocations = 0, lines = 0;
    double feedSeconds = 0;
    for (auto _ : state) {
        for (int level = 0; level < Map::kLevelCount; ++level) {
            state.PauseTiming();
            game->TouchNamed("LevelButton(Clone)", level);
            state.ResumeTiming();
            for (int frame = 0; frame < 60 * 60 * 10; ++frame) {
                game->Step();
                const long long before = Allocations();
                const auto t0 = std::chrono::steady_clock::now();
                auto news = feed.Update(engine.scene(), engine.camera(), engine.clock().real_time());
                const auto t1 = std::chrono::steady_clock::now();
                const long long made = Allocations() - before;
                lines += !news.line.empty();
                // The first combat grows the feed's buffers; the others are counted, the frame that shows
                // the popup included.
                if (level > 0) {
                    feedSeconds += std::chrono::duration<double>(t1 - t0).count();
                    ++frames;
                    allocations += made;
                    allocating += made > 0;
                }
                if (bench::PopupShown()) break;
            }
            state.PauseTiming();
            BackToMap(*game);
            state.ResumeTiming();
        }
    }
    const double counted = static_cast<double>(frames ? frames : 1);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["feed us/frame"] = feedSeconds * 1e6 / counted;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / counted;
    state.counters["allocating"] = static_cast<double>(allocating) / counted;
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReaderFeedInCombatFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// A drawn frame of a combat paused with the menu open: no game step, only the interface step (the menu, the
// pause controls, the back key). Nothing should be allocated at all.
void BM_PausedMenuFrame(benchmark::State& state) {
    auto game = bench::GameOnMap(12345);
    game->TouchNamed("LevelButton(Clone)", 12);
    game->Step(30);
    game->TouchNamed("MenuButton");
    game->Step(30);
    long long frames = 0;
    long long frameAllocations = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        game->Step();
        frameAllocations += Allocations() - before;
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(frameAllocations) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_PausedMenuFrame);

// A frame of the still map, with the front ends' check of whether anything on screen changed (nothing does,
// so nothing is drawn); in Korean (0) and in English (1), where every label is looked up as it is drawn.
void BM_MapFrame(benchmark::State& state) {
    auto game = bench::GameOnMap(12345);
    if (state.range(0) == 1) game->engine().language().Use(game->engine().resources(), "en");
    state.SetLabel(game->engine().language().code());
    game->Step(10);
    std::vector<platform::DrawItem> items;
    platform::ScreenChanges changes;
    platform::BuildDrawList(game->engine().scene(), game->engine().camera(), items);
    changes.Update(items);
    const long long allocationsBefore = Allocations();
    long long frames = 0;
    long long changed = 0;
    for (auto _ : state) {
        game->Step();
        platform::BuildDrawList(game->engine().scene(), game->engine().camera(), items);
        changed += changes.Update(items);
        ++frames;
    }
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["allocs/frame"] =
        static_cast<double>(Allocations() - allocationsBefore) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_MapFrame)->Arg(0)->Arg(1);

}  // namespace
