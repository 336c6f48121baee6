/*
 * Sets the running game aside, plays a replay in its place and puts the game back. Begin checks
 * for refusals, saves the Fighter, mode, level, random state and game step, and swaps the player's
 * store for one in memory. Restart and JumpTo then drive the combat, and End undoes it all. The
 * static current_ marks the one active watch, and an object that is not current does nothing in
 * JumpTo, End or its destructor.
 */
#include "replay/ReplayWatch.h"

#include <variant>

#include "combat/CombatManager.h"
#include "combat/Fighter.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace replay {

ReplayWatch* ReplayWatch::current_ = nullptr;

namespace {

// The player's store goes back to the engine, with the player's own settings changed while watching.
void GiveSettingsBack(std::unique_ptr<platform::SettingsStore> players) {
    // The swap comes first, so that settings() below is the player's own store. The memory store
    // stays owned by `watched` while its values are read.
    auto& engine = platform::Engine::Get();
    std::unique_ptr<platform::SettingsStore> watched = engine.swap_settings(std::move(players));
    auto* memory = dynamic_cast<platform::MemorySettingsStore*>(watched.get());
    if (!memory) return;
    platform::SettingsStore& player = engine.settings();
    platform::SettingsBatch step(player);
    for (const auto& [key, value] : memory->values()) {
        if (!IsPlayersSetting(key)) continue;
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            // A value is written only when the key is absent or differs, so unchanged settings
            // cause no write. The fallback of number + 1 can never equal the number, so a read
            // that falls back counts as different.
            if (!player.HasKey(key) || player.GetInt(key, *number + 1) != *number)
                player.SetInt(key, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            if (!player.HasKey(key) || player.GetString(key, "") != *text) player.SetString(key, *text);
        }
    }
}

}  // namespace

ReplayWatch::~ReplayWatch() {
    if (!watching()) return;
    // Gone while watching (the game quits, its scene is being taken down): the scene is left alone, but the
    // player's store comes back to the engine, which writes nothing more.
    if (platform::Engine::Exists() && settings_) GiveSettingsBack(std::move(settings_));
    current_ = nullptr;
}

// Every refusal returns before anything is changed, so a refused replay needs no End.
std::string ReplayWatch::Begin(const Replay& replay) {
    if (current_) return "another replay is being watched";
    CombatManager* manager = CombatManager::i;
    if (!manager || !manager->fighter) return "the game is not ready";
    if (std::string refusal = ReplayPlayer::Refusal(replay); !refusal.empty()) return refusal;
    auto& engine = platform::Engine::Get();
    // A copy, because Restart plays from it again long after the caller's replay may be gone.
    replay_ = replay;
    fighter_ = TakeFighter(*manager->fighter);
    manual_ = manager->GetControlMode() == CombatManager::ControlMode::Manual;
    randomState_ = engine.random().state();
    level_ = manager->currentLevelIndex;
    staminaSpeed_ = manager->fighter->GetStaminaSpeed();
    attackSpeed_ = manager->fighter->AttackSpeed();
    turnsDrawNoTarget_ = manager->turnsDrawNoTarget;
    deathsDecideNothing_ = manager->deathsDecideNothing;
    // Swapped only once the values above are read, and before Restart, so that what the combat
    // writes lands in the memory store.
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

// Playing only goes forward, so an earlier step means starting over: at step 300, a jump to 120
// restarts, while a jump to 450 plays on from 300. A finished replay restarts for any target.
void ReplayWatch::JumpTo(std::uint32_t step) {
    if (!watching()) return;
    if (step > replay_.steps) step = replay_.steps;
    auto& engine = platform::Engine::Get();
    CombatManager& manager = *CombatManager::i;
    if (step < player_.step() || player_.finished()) Restart();
    // To its last step, a replay left there is played until it holds.
    const bool toTheEnd = step == replay_.steps;
    // Also stops when the combat is no longer in its Playing state, so a jump can end short of its
    // target.
    while ((player_.step() < step || toTheEnd) && !player_.finished() &&
           manager.GetState() == CombatManager::State::Playing)
        engine.Frame(replay_.stepSeconds);
}

// The order matters: the player stops and the combat closes before the Fighter is put back, so
// that closing cannot disturb the restored values.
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
            manager->fighter->SetStaminaSpeed(staminaSpeed_);
            manager->fighter->AttackSpeed(attackSpeed_);
        }
        manager->turnsDrawNoTarget = turnsDrawNoTarget_;
        manager->deathsDecideNothing = deathsDecideNothing_;
        manager->SetControlMode(manual_ ? CombatManager::ControlMode::Manual
                                        : CombatManager::ControlMode::Auto);
        manager->currentLevelIndex = level_;
    }
    // Set after the combat is closed, so that any draw made while closing is undone too.
    engine.random().set_state(randomState_);
    engine.set_game_step(gameStep_);
    // Last of the restoring, so that whatever the steps above write still goes to the memory
    // store.
    if (settings_) GiveSettingsBack(std::move(settings_));
    current_ = nullptr;
}

// Matches at the start of the key only: "audio.x" passes, "records.count" does not. A setting kept
// under a new prefix must be added here, or its changes are dropped when a replay is left.
bool IsPlayersSetting(const std::string& key) {
    for (const char* prefix : {"audio.", "option.", "haptics.", "keys."})
        if (key.rfind(prefix, 0) == 0) return true;
    return false;
}

WatchCheck CheckInGame(const Replay& replay) {
    ReplayWatch watch;
    WatchCheck check;
    check.problem = watch.Begin(replay);
    if (!check.problem.empty()) return check;
    // Asking for the last step makes JumpTo play on until the replay finishes, not merely until
    // the count is reached.
    watch.JumpTo(replay.steps);
    check.steps = watch.step();
    // Read before End, while the player still holds its findings. A mismatch is reported ahead of
    // an unreached end, as it names the step where things went wrong.
    if (const auto& mismatch = watch.player().mismatch())
        check.problem =
            "it parts from its recording at step " + std::to_string(mismatch->step) + ": " + mismatch->what;
    else if (!watch.player().finished())
        check.problem = "it did not reach its recorded end at step " + std::to_string(replay.steps);
    watch.End();
    return check;
}

}  // namespace replay
