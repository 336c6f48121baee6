#include "tutorial/TutorialManager.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "frame/GameManager.h"
#include "frame/UI.h"
#include "grid/PathManager.h"
#include "presentation/CombatUI.h"
#include "presentation/ControlModeButton.h"
#include "presentation/CreatureUI.h"
#include "progression/Map.h"
#include "tutorial/TutorialUI.h"

TutorialManager* TutorialManager::i = nullptr;

TutorialManager::TutorialManager()
    : tutorialString{"여기, 당신과 몬스터가 있습니다",  "아래의 막대는 HP(생명) 입니다",
                     "얇은 막대는 당신의 기력입니다",   "기력을 모두 채우면 공격을 시작합니다",
                     "공격을 완료하면 피해를 입힙니다", ""},
      okButtonTime{2, 2, 6, 4, 15, 0} {}

TutorialManager::~TutorialManager() {
    if (i == this) i = nullptr;
}

namespace {

Creature* FirstMonster() {
    auto& monsters = CombatManager::i->partyCreature[1];
    if (!monsters || monsters->empty()) return nullptr;
    return monsters->front().get();
}

void SetHpBarShown(Creature* creature, bool shown) {
    if (!creature) return;
    CreatureUI* gauge = CreatureUI::Of(*creature);
    if (gauge && gauge->hpBar) gauge->hpBar->node().SetActive(shown);
}

void ShowEveryHpBar() {
    SetHpBarShown(CombatManager::i->fighter, true);
    if (auto& monsters = CombatManager::i->partyCreature[1])
        for (auto& monster : *monsters) SetHpBarShown(monster.get(), true);
}

void SetControlModeButtonShown(bool shown) {
    if (UI::i && UI::i->combat && UI::i->combat->controlModeButton)
        UI::i->combat->controlModeButton->node().SetActive(shown);
}

}  // namespace

void TutorialManager::StartTutorial() {
    // The staged scene shows neither the squares nor their reservation marks.
    GameManager::i->ClosedSquareShowing(false);
    PathManager::i->AllSquareSetActive(false);
    SetControlModeButtonShown(false);
    ui->node().SetActive(true);
    SetState(State::Creature);
}

void TutorialManager::SkipTutorial() {
    if (!IsRunning()) return;
    skipping = true;
    SetState(State::Complete);
    skipping = false;
}

bool TutorialManager::IsRunning() const {
    return ui && ui->node().active_self() && state != State::Complete;
}

void TutorialManager::UpdateState() {
    SetState(static_cast<State>(static_cast<int>(state) + 1));
}

void TutorialManager::SetState(State value) {
    // Nothing follows the last step: a touch that would go past it changes nothing.
    if (static_cast<int>(value) >= kStateCount) return;
    state = value;
    CombatManager& combat = *CombatManager::i;
    // The combat's part of the step (the replay of this combat stages the same), then the panel's.
    combat::StageTutorialStep(combat, static_cast<combat::TutorialStep>(state));
    combat.events().Emit({.kind = combat::CombatEvent::Kind::Tutorial,
                          .amount = static_cast<std::int32_t>(state),
                          .added = skipping});
    Fighter* fighter = combat.fighter;
    switch (state) {
        case State::Creature:
            SetHpBarShown(fighter, false);
            SetHpBarShown(FirstMonster(), false);
            break;
        case State::HP:
            SetHpBarShown(fighter, true);
            SetHpBarShown(FirstMonster(), true);
            break;
        case State::Stamina:
        case State::Attack:
            break;
        case State::Damage:
            ui->okButton->node().SetActive(false);
            break;
        case State::Complete:
            // A tutorial skipped before its second step would leave the bars that its first step hid
            // hidden for the rest of the run (the monster's too, which stays for the next combat).
            ShowEveryHpBar();
            EndTutorial();
            break;
    }
    ui->tutorialText->text = tutorialString[static_cast<std::size_t>(state)];
    ui->okButton->node().SetActive(false);
    // A step left early (skipped, or the tutorial begun again) takes its pending OK button with it.
    ui->CancelInvoke(TutorialUI::kShowOkButtonCall);
    ui->Invoke(TutorialUI::kShowOkButtonCall,
               static_cast<float>(okButtonTime[static_cast<std::size_t>(state)]));
}

void TutorialManager::SetCombatSwitches() {
    if (CombatManager::i)
        combat::SetTutorialSwitches(*CombatManager::i, static_cast<combat::TutorialStep>(state));
}

void TutorialManager::EndTutorial() {
    // The end of the tutorial is one step, whatever it writes.
    platform::SettingsBatch step(platform::Engine::Get().settings());
    GameManager::i->ClosedSquareShowing(true);
    PathManager::i->AllSquareSetActive(true);
    SetControlModeButtonShown(true);
    ui->node().SetActive(false);
    // The tutorial's combat stays open under the map; the next level button arranges and opens a new one.
    UI::i->map->node().SetActive(true);
}
