#include "scene/Buttons.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "progression/DailyRun.h"
#include "progression/Map.h"
#include "tutorial/TutorialManager.h"

#ifndef GRIDFIGHTER_CAFE_URL
#define GRIDFIGHTER_CAFE_URL "https://example.org/gridfighter/forum"
#endif
#ifndef GRIDFIGHTER_CHAT_URL
#define GRIDFIGHTER_CHAT_URL "https://example.org/gridfighter/chat"
#endif

void PlayButton::OnClick() {
    UI::i->title->SetActive(false);
    if (GameManager::i->openingShowed) {
        UI::i->map->node().SetActive(true);
        return;
    }
    // The opening (and with it the tutorial) runs once per install.
    GameManager::i->openingShowed = true;
    // A step of its own, so that it carries the progress's digest.
    platform::SettingsBatch step(platform::Engine::Get().settings());
    platform::Engine::Get().settings().SetString(SavedProgress::kOpeningShowed, "True");
    UI::i->opening->SetActive(true);
}

void OpeningOkButton::OnClick() {
    node().SetActive(false);
    // No level is set and nobody is arranged: the Fighter stands alone until the tutorial brings its monster.
    CombatManager::i->OpenCombat();
    TutorialManager::i->StartTutorial();
}

void DefeatButton::OnClick() {
    // In this order: the monsters go, the popup hides, the map shows, and the Fighter stands up with full hit
    // points (not saved until the next victory). Whatever the revival writes is one step.
    platform::SettingsBatch step(platform::Engine::Get().settings());
    CombatManager::i->CloseCombat();
    if (auto* popup = node().GetComponentInParent<DefeatPopup>()) popup->node().SetActive(false);
    UI::i->map->node().SetActive(true);
    if (Fighter* fighter = CombatManager::i->fighter) fighter->Revive();
    // A defeat ends the daily run: its result shows over the map.
    if (DailyRun::i) DailyRun::i->AfterDefeat();
}

void CafeButton::OnClick() {
    platform::Engine::Get().device().OpenUrl(GRIDFIGHTER_CAFE_URL);
}

void ChattingButton::OnClick() {
    platform::Engine::Get().device().OpenUrl(GRIDFIGHTER_CHAT_URL);
}
