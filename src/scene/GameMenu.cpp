#include "scene/GameMenu.h"

#include <algorithm>
#include <cmath>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "presentation/CombatUI.h"
#include "presentation/SoundManager.h"
#include "progression/DailyRun.h"
#include "progression/Map.h"
#include "progression/RecordsView.h"
#include "progression/ReplayControls.h"
#include "progression/RewardButton.h"
#include "progression/StatusView.h"
#include "progression/VictoryPopup.h"
#include "scene/KeysScreen.h"
#include "scene/PaceControls.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialUI.h"

GameMenu* GameMenu::i = nullptr;

namespace {

void Click() {
    SoundManager::PlayOneShot("UI/Click");
}

// False while any link of the interface is still unset, so it can be called before the popup
// exists.
bool VictoryShowing() {
    return UI::i && UI::i->combat && UI::i->combat->victoryPopup &&
           UI::i->combat->victoryPopup->node().active_self();
}

void Hide(platform::Node* node) {
    if (node) node->SetActive(false);
}

}  // namespace

GameMenu::~GameMenu() {
    // Cleared only when it still points here, so destroying an old menu cannot drop a newer one
    // that has taken its place.
    if (i == this) i = nullptr;
}

void GameMenu::OnCreated() {
    TakeInterfaceFrames();
    i = this;
    auto& engine = platform::Engine::Get();
    engine.sound().SetLevels(platform::AudioLevels::Load(engine.settings()));
    levelsWereStored = engine.settings().HasKey(platform::AudioLevels::kMusicVolume);
    reduceMotionWasStored = engine.settings().HasKey(platform::Device::kReduceMotionKey);
    engine.device().set_reduce_motion(
        reduceMotionWasStored ? engine.settings().GetInt(platform::Device::kReduceMotionKey, 0) != 0
                              : engine.device().PrefersReducedMotion());
    platform::Language& language = engine.language();
    language.LoadList(engine.resources());
    languageWasStored = engine.settings().HasKey(platform::Language::kSettingsKey);
    language.Use(engine.resources(), languageWasStored
                                         ? engine.settings().GetString(platform::Language::kSettingsKey, "")
                                         : language.FromSystem(engine.device().SystemLanguage()));
    Sync();
}

void GameMenu::OnFirstFrame() {
    // A fresh start clears the whole store before this; the player's volumes are not progress and are kept.
    auto& engine = platform::Engine::Get();
    if (levelsWereStored && !engine.settings().HasKey(platform::AudioLevels::kMusicVolume))
        engine.sound().levels().Save(engine.settings());
    if (reduceMotionWasStored && !engine.settings().HasKey(platform::Device::kReduceMotionKey))
        engine.settings().SetInt(platform::Device::kReduceMotionKey, engine.device().reduce_motion() ? 1 : 0);
    if (languageWasStored && !engine.settings().HasKey(platform::Language::kSettingsKey))
        engine.settings().SetString(platform::Language::kSettingsKey, engine.language().code());
}

void GameMenu::OnInterfaceFrame() {
    auto& device = platform::Engine::Get().device();
    if (device.menu_key_down()) {
        // The menu key answers "no" to a question, goes back from the key screen, else opens or closes the
        // menu.
        if (IsAsking())
            Answer(false);
        else if (KeysScreen::i && KeysScreen::i->IsOpen())
            KeysScreen::i->Close();
        else
            Toggle();
    }
    Sync();
}

// Call this after showing or hiding either the panel or the question. Both are checked, so closing
// one while the other is still up keeps the game paused.
void GameMenu::HoldPause() {
    platform::Pace& pace = platform::Engine::Get().pace();
    if (IsOpen() || IsAsking())
        pace.Pause(platform::Pace::Reason::Menu);
    else
        pace.Release(platform::Pace::Reason::Menu);
}

void GameMenu::Open() {
    if (!panel || IsOpen()) return;
    panel->SetActive(true);
    HoldPause();
    Sync();
}

void GameMenu::Close() {
    if (KeysScreen::i) KeysScreen::i->Close();
    Hide(panel);
    HoldPause();
}

void GameMenu::Toggle() {
    Click();
    if (IsOpen())
        Close();
    else
        Open();
}

void GameMenu::Ask(const std::string& question, const std::string& yesLabel, std::function<void()> yes) {
    if (!confirm) return;
    confirmText->text = question;
    confirmYesLabel->text = yesLabel;
    // Replaces the action of a question that was still waiting; the earlier one never runs.
    onYes = std::move(yes);
    confirm->SetActive(true);
    HoldPause();
}

void GameMenu::Answer(bool yes) {
    Click();
    Hide(confirm);
    // The action is taken out and onYes emptied before it runs, so an action that calls Ask again
    // keeps its new question. The question is also hidden and the pause updated by then.
    auto run = std::move(onYes);
    onYes = nullptr;
    HoldPause();
    if (yes && run) run();
}

void GameMenu::OnResume() {
    Close();
    Click();
    // "Go on" also lifts a pause of the player's own or of a lost focus.
    platform::Engine::Get().pace().ResumeByPlayer();
}

// Rounds to the nearest tenth of the track, and touches beyond an end count as that end. With
// centre 480 and width 200 the track starts at 380, so x = 515 gives 135 / 200 = 0.675, then 6.75,
// rounded to 7, thus 70. A track without width gives 0.
int GameMenu::VolumeAt(float x, float centre, float width) {
    if (width <= 0) return 0;
    float share = (x - (centre - width / 2)) / width;
    return std::clamp(static_cast<int>(std::lround(share * 10.0f)), 0, 10) * 10;
}

void GameMenu::SetLevels(int musicVolume, int effectsVolume) {
    auto& engine = platform::Engine::Get();
    // A copy, so the fields not set here keep their values when the whole set is handed back.
    platform::AudioLevels levels = engine.sound().levels();
    levels.music = musicVolume;
    levels.effects = effectsVolume;
    levels.muted = false;  // moving a volume unmutes, as the desktop's volume keys do
    engine.sound().SetLevels(levels);
    levels.Save(engine.settings());
    Sync();
}

void GameMenu::SetMusicAt(platform::Vec2 point) {
    if (!music.track) return;
    SetMusic(VolumeAt(point.x, music.track->world_position().x, music.width));
}

void GameMenu::SetEffectsAt(platform::Vec2 point) {
    if (!effects.track) return;
    SetEffects(VolumeAt(point.x, effects.track->world_position().x, effects.width));
}

void GameMenu::StepMusic(int direction) {
    SetMusic(std::clamp(platform::Engine::Get().sound().levels().music + 10 * direction, 0, 100));
}

void GameMenu::StepEffects(int direction) {
    SetEffects(std::clamp(platform::Engine::Get().sound().levels().effects + 10 * direction, 0, 100));
}

void GameMenu::SetMusic(int volume) {
    const platform::AudioLevels& levels = platform::Engine::Get().sound().levels();
    // A drag asks again at every move: only a new value is stored.
    if (volume == levels.music && !levels.muted) return;
    SetLevels(volume, levels.effects);
}

void GameMenu::SetEffects(int volume) {
    const platform::AudioLevels& levels = platform::Engine::Get().sound().levels();
    if (volume == levels.effects && !levels.muted) return;
    SetLevels(levels.music, volume);
    Click();  // the player hears the new effect volume
}

void GameMenu::OnSpeed() {
    platform::Pace& pace = platform::Engine::Get().pace();
    pace.set_speed(pace.NextSpeed());
    Click();
    Sync();
}

void GameMenu::OnFullscreen() {
    Click();
    platform::Engine::Get().device().ToggleFullscreen();
    Sync();
}

void GameMenu::OnVibration() {
    auto& settings = platform::Engine::Get().settings();
    // A missing setting counts as on, so the first press stores 0.
    settings.SetInt(platform::Device::kVibrationKey,
                    settings.GetInt(platform::Device::kVibrationKey, 1) ? 0 : 1);
    Click();
    Sync();
}

void GameMenu::OnReduceMotion() {
    auto& engine = platform::Engine::Get();
    const bool on = !engine.device().reduce_motion();
    engine.device().set_reduce_motion(on);
    engine.settings().SetInt(platform::Device::kReduceMotionKey, on ? 1 : 0);
    Click();
    Sync();
}

void GameMenu::OnLanguage() {
    auto& engine = platform::Engine::Get();
    platform::Language& language = engine.language();
    const auto& choices = language.choices();
    std::size_t at = 0;
    while (at < choices.size() && choices[at].code != language.code()) ++at;
    // A language whose catalogue cannot be read is passed over (its problem is told once).
    for (std::size_t k = 1; k <= choices.size(); ++k) {
        const std::string& next = choices[(at + k) % choices.size()].code;
        if (!language.Use(engine.resources(), next)) continue;
        engine.settings().SetString(platform::Language::kSettingsKey, next);
        break;
    }
    RetellScreens();
    Click();
    Sync();
}

void GameMenu::RetellScreens() {
    // Every text that stands as it is shows in the new language by itself; these were made with numbers or
    // names when their screen opened, and are made again.
    if (RecordsView::i) RecordsView::i->Retell();
    if (!UI::i) return;
    if (UI::i->statusView) UI::i->statusView->Retell();
    if (CombatUI* combatUi = UI::i->combat) {
        combatUi->RetellPlayTime();
        if (combatUi->victoryPopup)
            for (RewardButton* reward : combatUi->victoryPopup->rewardButton)
                if (reward) reward->UpdateText();
    }
}

void GameMenu::OnKeys() {
    if (KeysScreen::i) KeysScreen::i->Open();
}

void GameMenu::OnQuit() {
    Click();
    Ask(kQuitQuestion, kQuitYes, [] { platform::Engine::Get().device().Quit(); });
}

void GameMenu::OnTutorialAgain() {
    // A victory waits for its reward: the tutorial would take the choice away.
    if (VictoryShowing()) return;
    Click();
    auto again = [this] {
        Close();
        PlayTutorialAgain();
    };
    // A combat under way would be lost: the player says so first, as for quitting.
    if (CombatUnderWay())
        Ask(kTutorialAgainQuestion, kTutorialAgainYes, again);
    else
        again();
}

bool GameMenu::CombatUnderWay() {
    const CombatManager* combat = CombatManager::i;
    const TutorialManager* tutorial = TutorialManager::i;
    if (!combat || !UI::i || combat->GetState() != CombatManager::State::Playing) return false;
    // The tutorial's own combat, a combat left open under the map and a lost one lose nothing.
    if (tutorial && tutorial->IsRunning()) return false;
    if (UI::i->map && UI::i->map->node().active_self()) return false;
    const CombatUI* combatUi = UI::i->combat;
    if (combatUi && combatUi->defeatPopup && combatUi->defeatPopup->active_self()) return false;
    return combat->GetResult() == CombatManager::Result::None;
}

void GameMenu::OnSkipTutorial() {
    Click();
    Ask(kSkipQuestion, kSkip, [] {
        // Looked up when the player confirms, not when the question is asked, so a manager that
        // has gone by then is simply skipped.
        if (TutorialManager::i) TutorialManager::i->SkipTutorial();
    });
}

void GameMenu::PlayTutorialAgain() {
    CombatManager* combat = CombatManager::i;
    TutorialManager* tutorial = TutorialManager::i;
    if (!combat || !tutorial || !UI::i) return;
    // A replay being watched is left first: the player's own game comes back. So is the daily run: the
    // tutorial is the player's own game's.
    if (ReplayControls::i) ReplayControls::i->Leave();
    if (DailyRun::i) DailyRun::i->Leave(false);
    // Whatever was on screen goes, as if the opening had just been confirmed: a combat under way is left (it
    // saves nothing, as a defeat saves nothing) and a fallen Fighter stands up again.
    UI* ui = UI::i;
    if (ui->map) Hide(&ui->map->node());
    if (ui->statusView) Hide(&ui->statusView->node());
    Hide(ui->title);
    Hide(ui->opening);
    Hide(ui->ending);
    if (CombatUI* combatUi = ui->combat) {
        Hide(combatUi->defeatPopup);
        if (combatUi->targetText) Hide(&combatUi->targetText->node());
    }
    combat->CloseCombat();
    if (Fighter* fighter = combat->fighter) {
        if (fighter->GetState() == Creature::State::Dead) {
            fighter->Revive();
        } else {
            // A walk, an attack or a target pick of the combat that was left ends here.
            fighter->LeaveTurn();
        }
        fighter->EmptyStamina();
    }
    combat->OpenCombat();
    tutorial->StartTutorial();
}

void GameMenu::LayOutEntries() {
    float y = entryTop;
    for (platform::Node* entry : entries) {
        // The key screen's entry shares the vibration's place: a device has one or the other, or neither.
        const bool keysHere = entry == vibrationButton && keysButton && keysButton->active_self();
        if (!entry->active_self() && !keysHere) continue;
        platform::Vec3 at = entry->local_position();
        entry->set_local_position({at.x, y, at.z});
        if (keysHere) keysButton->set_local_position({keysButton->local_position().x, y, at.z});
        y -= entryStep;
    }
}

void GameMenu::UpdateSlider(Slider& slider, const char* name, int volume, bool muted) {
    if (!slider.track) return;
    float share = muted ? 0.0f : static_cast<float>(volume) / 100.0f;
    if (slider.fill) slider.fill->set_local_scale({share, 1, 1});
    if (slider.knob) slider.knob->set_local_position({-slider.width / 2 + share * slider.width, 0, 0});
    if (slider.label)
        slider.label->text = muted ? platform::Format(kMuted, platform::Tr(name))
                                   : platform::Format(kVolume, platform::Tr(name), volume);
}

void GameMenu::Sync() {
    auto& engine = platform::Engine::Get();
    if (engine.language().generation() != shownLanguage) {
        shownLanguage = engine.language().generation();
        if (languageLabel) languageLabel->text = platform::Format(kLanguage, engine.language().name());
        // The texts made in the language that was are made again in the new one.
        shownMusic = shownEffects = -1;
        shownSpeed = 0;
    }
    const platform::AudioLevels& levels = engine.sound().levels();
    if (levels.music != shownMusic || levels.effects != shownEffects || levels.muted != shownMuted) {
        shownMusic = levels.music;
        shownEffects = levels.effects;
        shownMuted = levels.muted;
        UpdateSlider(music, kMusic, levels.music, levels.muted);
        UpdateSlider(effects, kEffects, levels.effects, levels.muted);
    }
    if (speedLabel && engine.pace().speed() != shownSpeed) {
        shownSpeed = engine.pace().speed();
        speedLabel->text = platform::Format(kSpeed, PaceControls::SpeedText(shownSpeed));
    }
    int fullscreen = engine.device().fullscreen() ? 1 : 0;
    if (fullscreenLabel && fullscreen != shownFullscreen) {
        shownFullscreen = fullscreen;
        fullscreenLabel->text = fullscreen ? kFullscreenOn : kFullscreenOff;
    }
    if (vibrationButton) {
        // -1: no vibrator, so no entry; else the setting.
        int vibration =
            engine.device().CanVibrate() ? engine.settings().GetInt(platform::Device::kVibrationKey, 1) : -1;
        if (vibration != shownVibration) {
            shownVibration = vibration;
            vibrationButton->SetActive(vibration >= 0);
            if (vibrationLabel) vibrationLabel->text = vibration > 0 ? kVibrationOn : kVibrationOff;
            LayOutEntries();
        }
    }
    const int reduceMotion = engine.device().reduce_motion() ? 1 : 0;
    if (reduceMotionLabel && reduceMotion != shownReduceMotion) {
        shownReduceMotion = reduceMotion;
        reduceMotionLabel->text = reduceMotion ? kReduceMotionOn : kReduceMotionOff;
    }
    const int keys = KeysScreen::Offered() ? 1 : 0;
    if (keysButton && keys != shownKeys) {
        shownKeys = keys;
        keysButton->SetActive(keys != 0);
        LayOutEntries();
    }
    if (tutorialButton) {
        bool offered = !VictoryShowing();
        if (tutorialButton->interactable != offered) {
            tutorialButton->interactable = offered;
            if (tutorialButtonImage)
                tutorialButtonImage->color =
                    offered ? platform::Color{1, 1, 1, 1} : platform::Color{0.55f, 0.55f, 0.55f, 1};
        }
    }
}
