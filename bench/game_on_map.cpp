/*
 * Builds a headless game that stands on its map, and tells when a combat has ended. The progress
 * is written into a settings store first, the game is built on that store, and the play button is
 * touched last. Both functions reach the game through statics such as UI::i, so PopupShown needs a
 * scene built beforehand.
 */
#include "game_on_map.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "features/Feature.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "platform/settings_store.h"
#include "platform/sound.h"
#include "platform/sqlite_settings_store.h"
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

std::unique_ptr<frontends::HeadlessFrontend> GameOnMap(std::int64_t now_ticks,
                                                       const std::filesystem::path& save_file,
                                                       FighterStrength fighter) {
    frontends::HeadlessFrontend::Options options;
    std::unique_ptr<platform::SettingsStore> store;
    if (save_file.empty()) {
        store = std::make_unique<platform::MemorySettingsStore>();
    } else {
        auto opened = platform::SqliteSettingsStore::Open(save_file);
        if (!opened.store) throw std::runtime_error(opened.notice);
        store = std::move(opened.store);
    }
    // Fill the store before it is moved into the options; a save file's earlier values under these
    // keys are replaced.
    store->SetString(SavedProgress::kOpeningShowed, "True");
    for (int level = 0; level < 21; ++level)
        store->SetString(SavedProgress::LevelStateKey(level), SavedProgress::kPlayable);
    store->SetInt(SavedProgress::kFighterLevel, fighter.level);
    store->SetInt(SavedProgress::kFighterAttackDamage, fighter.attackDamage);
    store->SetInt(SavedProgress::kFighterHpMaxBase, fighter.hp);
    // Same number as the maximum above, so the default Fighter starts with 60 of 60.
    store->SetInt(SavedProgress::kFighterHp, fighter.hp);
    options.settings = std::move(store);
    // A constant clock: 12345 is read every time, so runs start from the same seed.
    options.now_ticks = [now_ticks] { return now_ticks; };
    auto game = std::make_unique<frontends::HeadlessFrontend>(std::move(options));
    game->engine().log().set_recording(false);
    // Class-wide state outlives a game, and one process builds several, so reset it before
    // building the scene.
    Feature::ResetClass();
    scene::BuildGameScene(game->engine());
    game->Step();
    // Static because SoundManager keeps a bare pointer to it after this function returns.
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
