#include "replay/ReplayWatch.h"

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace replay {

ReplayWatch* ReplayWatch::current_ = nullptr;

ReplayWatch::~ReplayWatch() {
    if (!watching()) return;
    // Gone while watching (the game quits, its scene is being taken down): the scene is left alone, but the
    // player's store comes back to the engine, which writes nothing more.
    if (platform::Engine::Exists() && settings_) platform::Engine::Get().swap_settings(std::move(settings_));
    current_ = nullptr;
}

std::string ReplayWatch::Begin(const Replay& replay) {
    if (current_) return "another replay is being watched";
    CombatManager* manager = CombatManager::i;
    if (!manager || !manager->fighter) return "the game is not ready";
    if (std::string refusal = ReplayPlayer::Refusal(replay); !refusal.empty()) return refusal;
    auto& engine = platform::Engine::Get();
    replay_ = replay;
    fighter_ = TakeFighter(*manager->fighter);
    manual_ = manager->GetControlMode() == CombatManager::ControlMode::Manual;
    randomState_ = engine.random().state();
    level_ = manager->currentLevelIndex;
    settings_ = engine.swap_settings(std::make_unique<platform::MemorySettingsStore>());
    gameStep_ = engine.game_step();
    engine.set_game_step(replay.stepSeconds);
    current_ = this;
    Restart();
    return {};
}

void ReplayWatch::Restart() {
    CombatManager& manager = *CombatManager::i;
    player_.Stop();
    manager.LeaveCombat();
    player_.Start(manager, replay_);
}

void ReplayWatch::JumpTo(std::uint32_t step) {
    if (!watching()) return;
    if (step > replay_.steps) step = replay_.steps;
    auto& engine = platform::Engine::Get();
    CombatManager& manager = *CombatManager::i;
    if (step < player_.step() || player_.finished()) Restart();
    while (player_.step() < step && !player_.finished() &&
           manager.GetState() == CombatManager::State::Playing)
        engine.Frame(replay_.stepSeconds);
}

void ReplayWatch::End() {
    if (!watching()) return;
    auto& engine = platform::Engine::Get();
    player_.Stop();
    if (CombatManager* manager = CombatManager::i) {
        manager->LeaveCombat();
        if (manager->fighter) {
            manager->fighter->LeaveTurn();
            manager->fighter->EmptyStamina();
            PutFighter(*manager->fighter, fighter_);
        }
        manager->SetControlMode(manual_ ? CombatManager::ControlMode::Manual
                                        : CombatManager::ControlMode::Auto);
        manager->currentLevelIndex = level_;
    }
    engine.random().set_state(randomState_);
    engine.set_game_step(gameStep_);
    if (settings_) engine.swap_settings(std::move(settings_));
    current_ = nullptr;
}

WatchCheck CheckInGame(const Replay& replay) {
    ReplayWatch watch;
    WatchCheck check;
    check.problem = watch.Begin(replay);
    if (!check.problem.empty()) return check;
    watch.JumpTo(replay.steps);
    check.steps = watch.step();
    if (const auto& mismatch = watch.player().mismatch())
        check.problem =
            "it parts from its recording at step " + std::to_string(mismatch->step) + ": " + mismatch->what;
    else if (!watch.player().finished())
        check.problem = "it did not reach its recorded end at step " + std::to_string(replay.steps);
    watch.End();
    return check;
}

}  // namespace replay
