/*
 * Ties the battle speed and the pause screen to the engine's pace, which is the one source of
 * both. The stored speed is put into the pace at creation; after that the clicks change only the
 * pace, and Sync carries the result to the settings, the label and the pause screen. Sync also
 * runs on interface frames, so changes made to the pace elsewhere are picked up the same way.
 */
#include "scene/PaceControls.h"

#include "platform/engine.h"
#include "platform/language.h"
#include "presentation/SoundManager.h"

PaceControls* PaceControls::i = nullptr;

PaceControls::~PaceControls() {
    if (i == this) i = nullptr;
}

std::string PaceControls::SpeedText(int speed) {
    return platform::Format("{0}배속", speed);
}

void PaceControls::OnCreated() {
    TakeInterfaceFrames();
    i = this;
    auto& engine = platform::Engine::Get();
    engine.pace().set_speed(engine.settings().GetInt(kBattleSpeedKey, platform::Pace::kMinSpeed));
    // Read back from the pace and not from the settings, so the first Sync finds no difference and
    // writes nothing.
    savedSpeed = engine.pace().speed();
    // Must be noted at creation: by the first frame the store may have been cleared, and the key's
    // absence would no longer tell whether the player had a stored speed.
    speedWasStored = engine.settings().HasKey(kBattleSpeedKey);
    Sync();
}

void PaceControls::OnFirstFrame() {
    // A fresh start clears the whole store before this; the player's speed is not progress and is kept.
    auto& engine = platform::Engine::Get();
    if (speedWasStored && !engine.settings().HasKey(kBattleSpeedKey))
        engine.settings().SetInt(kBattleSpeedKey, engine.pace().speed());
}

void PaceControls::OnInterfaceFrame() {
    Sync();
}

void PaceControls::Sync() {
    auto& engine = platform::Engine::Get();
    platform::Pace& pace = engine.pace();
    if (pace.speed() != savedSpeed) {
        savedSpeed = pace.speed();
        engine.settings().SetInt(kBattleSpeedKey, savedSpeed);
    }
    // The language generation is compared too, because the words change with the language while
    // the speed stays the same. The starting values 0 and -1 stand for nothing shown yet.
    if (speedLabel && (pace.speed() != shownSpeed || engine.language().generation() != shownLanguage)) {
        shownSpeed = pace.speed();
        shownLanguage = engine.language().generation();
        speedLabel->text = SpeedText(shownSpeed);
    }
    if (pauseScreen) {
        using Reason = platform::Pace::Reason;
        // A Menu pause outranks the other reasons: with both Player and Menu set the screen stays
        // hidden, and it appears once Menu is lifted if Player still holds.
        bool waiting = (pace.paused_for(Reason::Player) || pace.paused_for(Reason::Focus) ||
                        pace.paused_for(Reason::Hidden)) &&
                       !pace.paused_for(Reason::Menu);
        if (pauseScreen->active_self() != waiting) pauseScreen->SetActive(waiting);
    }
}

void PaceControls::OnSpeedClick() {
    platform::Pace& pace = platform::Engine::Get().pace();
    pace.set_speed(pace.NextSpeed());
    SoundManager::PlayOneShot("UI/Click");
    Sync();
}

void PaceControls::OnPauseClick() {
    platform::Engine::Get().pace().Pause(platform::Pace::Reason::Player);
    SoundManager::PlayOneShot("UI/Click");
    Sync();
}

void PaceControls::OnResumeClick() {
    platform::Engine::Get().pace().ResumeByPlayer();
    SoundManager::PlayOneShot("UI/Click");
    Sync();
}
