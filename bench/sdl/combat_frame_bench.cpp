// One desktop frame during a combat of the Fighter against six monsters: the game's frame, the draw list
// and drawing it with SDL's software renderer into a window of the dummy video driver (the loop of the real
// program without its input and its pacing). Reports CPU time per frame and the peak resident memory.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "combat/CombatManager.h"
#include "combat/Creature.h"
#include "combat/Fighter.h"
#include "frame/UI.h"
#include "frontends/sdl/font_finder.h"
#include "frontends/sdl/painter.h"
#include "frontends/sdl/text_cache.h"
#include "grid/PathManager.h"
#include "platform/view.h"
#include "scene/GameScene.h"

namespace {

class DesktopCombat {
  public:
    bool Start(std::string& error) {
        // As the game does: the software renderer draws straight into the window's surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
            error = SDL_GetError();
            return false;
        }
        IMG_Init(IMG_INIT_PNG);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the game sets it
        window_ = SDL_CreateWindow("bench", 0, 0, 960, 540, 0);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
        platform::EngineServices services;
        services.resources = std::make_unique<platform::FileResources>(GRIDFIGHTER_ASSETS_DIR);
        engine_ = std::make_unique<platform::Engine>(std::move(services));
        engine_->clock().set_now_ticks([] { return 7; });
        engine_->log().set_recording(false);
        texts_ = std::make_unique<frontends::TextCache>(renderer_);
        if (error = texts_->OpenFonts(frontends::FindHangulFont()); !error.empty()) return false;
        pictures_ = std::make_unique<frontends::PictureCache>(renderer_, engine_->resources());
        painter_ = std::make_unique<frontends::Painter>(renderer_, *pictures_, *texts_);
        scene::BuildGameScene(*engine_);
        Frame();  // the first-frame work: the grid, the Fighter
        return true;
    }

    // Six monsters on the right of the grid, everyone with hit points to last the whole measurement.
    void OpenSixMonsterCombat() {
        auto* manager = CombatManager::i;
        UI::i->title->SetActive(false);  // as the play button and a level button leave the screen
        if (manager->GetState() == CombatManager::State::Playing) manager->CloseCombat();
        for (int n = 0; n < 6; ++n) {
            auto [x, y] = CombatManager::kMonsterPlaces[static_cast<std::size_t>(n)];
            Creature* monster = manager->CreateMonster(n % 4, PathManager::i->square[x][y]);
            monster->InitHp(1000000);
        }
        manager->fighter->InitHp(1000000);
        manager->fighter->SetPosition(PathManager::i->square[0][1]);
        manager->OpenCombat();
    }

    // `partial`: as the desktop draws with the software renderer, only where the draw list changed (and
    // nothing, not even the present, when nothing did); otherwise the whole frame.
    void Frame(bool partial = false) {
        engine_->Frame(1.0f / 60.0f);
        platform::BuildDrawList(engine_->scene(), engine_->camera(), items_);
        bool changed = changes_.Update(items_);
        if (!partial) {
            painter_->Draw(items_, box_);
        } else if (!changed) {
            return;
        } else if (changes_.whole_screen()) {
            painter_->Draw(items_, box_);
            redrawn_ += 1.0;
        } else {
            painter_->DrawRegions(items_, box_, changes_.regions(), changes_.first_change());
            float area = 0;
            for (const platform::Rect& r : changes_.regions()) area += r.w * r.h;
            redrawn_ += area / (platform::Camera::kScreenWidth * platform::Camera::kScreenHeight);
        }
        SDL_RenderPresent(renderer_);
        painter_->EndFrame();
    }
    // The share of the screen drawn again, summed over the frames since the last call.
    double TakeRedrawn() { return std::exchange(redrawn_, 0.0); }

    bool playing() const { return CombatManager::i->GetState() == CombatManager::State::Playing; }
    std::size_t drawn() const { return items_.size(); }

    ~DesktopCombat() {
        painter_.reset();
        pictures_.reset();
        texts_.reset();
        engine_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<frontends::TextCache> texts_;
    std::unique_ptr<frontends::PictureCache> pictures_;
    std::unique_ptr<frontends::Painter> painter_;
    std::vector<platform::DrawItem> items_;
    platform::ScreenChanges changes_;
    double redrawn_ = 0;
    frontends::Letterbox box_ = frontends::Letterbox::For(960, 540);
};

void BM_DesktopCombatFrame_SixMonsters(benchmark::State& state) {
    const bool partial = state.range(0) != 0;
    DesktopCombat combat;
    std::string error;
    if (!combat.Start(error)) {
        state.SkipWithError(("cannot start: " + error).c_str());
        return;
    }
    combat.OpenSixMonsterCombat();
    for (int warm = 0; warm < 120; ++warm)
        combat.Frame(partial);  // pictures and texts loaded, combat under way
    combat.TakeRedrawn();
    for (auto _ : state) {
        combat.Frame(partial);
        if (!combat.playing()) {
            state.PauseTiming();
            combat.OpenSixMonsterCombat();
            state.ResumeTiming();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["items_drawn"] = static_cast<double>(combat.drawn());
    if (partial)
        state.counters["screen_redrawn"] =
            benchmark::Counter(combat.TakeRedrawn() / static_cast<double>(state.iterations()));
}
// 0: the whole frame drawn every time; 1: only what changed, as the desktop does with the software renderer.
BENCHMARK(BM_DesktopCombatFrame_SixMonsters)
    ->ArgName("partial")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    // Headless unless told otherwise: the dummy video driver, which draws with the software renderer.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
