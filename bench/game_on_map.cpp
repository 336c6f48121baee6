#include "game_on_map.h"

#include <string>
#include <utility>

#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "platform/settings_store.h"
#include "platform/sound.h"
#include "presentation/CombatUI.h"
#include "presentation/SoundManager.h"
#include "progression/VictoryPopup.h"
#include "scene/GameScene.h"

namespace bench {
namespace {

// The sounds go nowhere: the headless front end's own player records every clip it is given (for tests and
// the tool), which is not the game's work.
class SilentPlayer : public platform::SoundPlayer {
  public:
    void PlayOneShot(const std::string&) override {}
    void PlayMusic(const std::string&) override {}
    void StopMusic() override {}
};

}  // namespace

std::unique_ptr<frontends::HeadlessFrontend> GameOnMap(std::int64_t now_ticks) {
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
    options.now_ticks = [now_ticks] { return now_ticks; };
    auto game = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    game->engine().log().set_recording(false);
    Feature::ResetClass();
    scene::BuildGameScene(game->engine());
    game->Step();
    static SilentPlayer silent;
    SoundManager::audioSource = &silent;
    game->TouchNamed("PlayButton");
    game->Step();
    return game;
}

bool PopupShown() {
    return UI::i->combat->victoryPopup->node().active_self() || UI::i->combat->defeatPopup->active_self();
}

}  // namespace bench
