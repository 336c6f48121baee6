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
#include "presentation/CombatUI.h"
#include "presentation/SoundManager.h"
#include "progression/VictoryPopup.h"
#include "replay/ReplayKeeper.h"
#include "replay/ReplayWatch.h"
#include "scene/GameScene.h"

namespace {

class Silent : public platform::SoundPlayer {
  public:
    void PlayOneShot(const std::string&) override {}
    void PlayMusic(const std::string&) override {}
    void StopMusic() override {}
};

// A game on its map with every level open and a Fighter of a mid-campaign strength.
std::unique_ptr<frontends::HeadlessFrontend> Game() {
    frontends::HeadlessFrontend::Options options;
    auto store = std::make_unique<platform::MemorySettingsStore>();
    store->SetString(SavedProgress::kOpeningShowed, "True");
    for (int level = 0; level < 21; ++level)
        store->SetString(SavedProgress::LevelStateKey(level), SavedProgress::kPlayable);
    store->SetInt(SavedProgress::kFighterLevel, 12);
    store->SetInt(SavedProgress::kFighterAttackDamage, 18);
    store->SetInt(SavedProgress::kFighterHpMaxBase, 60);
    store->SetInt(SavedProgress::kFighterHp, 60);
    options.settings = std::move(store);
    options.now_ticks = [] { return std::int64_t{4242}; };
    auto game = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    game->engine().log().set_recording(false);
    Feature::ResetClass();
    scene::BuildGameScene(game->engine());
    game->Step();
    static Silent silent;
    SoundManager::audioSource = &silent;
    game->TouchNamed("PlayButton");
    game->Step();
    return game;
}

bool Ended() {
    return UI::i->combat->victoryPopup->node().active_self() || UI::i->combat->defeatPopup->active_self();
}

// The frames of a level-12 combat under way; range(0) 1 records it, 0 does not (its recorder is taken away).
void BM_CombatFrameRecording(benchmark::State& state) {
    auto game = Game();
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
        if (!open || Ended()) {
            state.PauseTiming();
            if (Ended()) {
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
        if (!Ended()) {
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
    auto game = Game();
    game->TouchNamed("LevelButton(Clone)", 19);
    game->RunUntil(Ended, 900.0f);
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
