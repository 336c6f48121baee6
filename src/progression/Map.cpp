#include "progression/Map.h"

#include <cstdio>

#include "combat/CombatManager.h"
#include "frame/GameManager.h"
#include "frame/SavedProgress.h"
#include "frame/UI.h"
#include "platform/engine.h"
#include "progression/DailyRun.h"
#include "progression/LevelButton.h"
#include "progression/StatusView.h"

platform::Vec3 Map::ButtonPosition(int levelIndex) {
    const int r = levelIndex / kColumns;
    const int c = levelIndex % kColumns;
    return {static_cast<float>(-351 + 120 * c), static_cast<float>(148 - 120 * r), 0.0f};
}

void Map::OnFirstFrame() {
    auto& engine = platform::Engine::Get();
    // The scene keeps one sample button here for editing; it goes before the real ones are made.
    if (auto* sample = levelButtons->GetComponentInChildren<LevelButton>()) sample->node().Destroy();

    levelButton = {};
    // The states are written again as they are read: one commit for the whole map.
    platform::SettingsBatch step(engine.settings());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int index = kColumns * r + c;
            const platform::Vec3 position = ButtonPosition(index);

            platform::Node& buttonNode =
                engine.templates().Instantiate("Prefab/Map/LevelButton", levelButtons);
            buttonNode.set_local_position(position);
            auto* button = buttonNode.GetComponent<LevelButton>();
            button->SetIndex(index);
            if (button->leaf) button->leaf->SetActive(false);

            // Made after its button under the same node, so it lies on top of it (and takes its touches).
            platform::Node& lock = engine.templates().Instantiate("Prefab/Map/LockIcon", levelButtons);
            lock.set_local_position(position);
            button->lockIcon = &lock;

            levelButton[static_cast<std::size_t>(index)] = button;

            // Any other text, "locked" included, leaves the level showing as locked.
            const std::string state = GetLevelState(index);
            if (state == SavedProgress::kPlayable)
                UnlockLevel(index);
            else if (state == SavedProgress::kCleared)
                ClearLevel(index);
        }
    }
    // Only exactly "locked" opens the first level; a stored text of another kind keeps it shut.
    if (GetLevelState(0) == SavedProgress::kLocked) UnlockLevel(0);
}

std::string Map::GetLevelState(int levelIndex) const {
    std::string state = platform::Engine::Get().settings().GetString(SavedProgress::LevelStateKey(levelIndex),
                                                                     SavedProgress::kLocked);
    if (state == SavedProgress::kLocked || state == SavedProgress::kPlayable ||
        state == SavedProgress::kCleared)
        return state;
    // Any other text (a damaged save: "plaxable") reads as locked, the state that gives nothing away and that
    // the game opens again: the first level is unlocked when the map is built, any other by a victory on the
    // level before it. Told once a run on the terminal.
    auto& told = unknownStateTold[static_cast<std::size_t>(levelIndex)];
    if (!told) {
        told = true;
        std::fprintf(stderr, "gridfighter: saved %s = \"%s\" is not a level state; read as \"%s\"\n",
                     SavedProgress::LevelStateKey(levelIndex).c_str(), state.c_str(), SavedProgress::kLocked);
    }
    return SavedProgress::kLocked;
}

void Map::ShowLevel(int levelIndex, const std::string& state) {
    auto* button = levelButton[static_cast<std::size_t>(levelIndex)].get();
    if (!button) return;
    if (auto* lock = button->lockIcon.get()) lock->SetActive(state == SavedProgress::kLocked);
    if (button->leaf) button->leaf->SetActive(state == SavedProgress::kCleared);
}

void Map::Reload() {
    for (int index = 0; index < kLevelCount; ++index) {
        std::string state = GetLevelState(index);
        // The first level always opens, as when the map is built.
        if (index == 0 && state == SavedProgress::kLocked) state = SavedProgress::kPlayable;
        ShowLevel(index, state);
    }
}

void Map::UnlockLevel(int levelIndex) {
    if (auto* button = levelButton[static_cast<std::size_t>(levelIndex)].get())
        if (auto* lock = button->lockIcon.get()) lock->SetActive(false);
    platform::Engine::Get().settings().SetString(SavedProgress::LevelStateKey(levelIndex),
                                                 SavedProgress::kPlayable);
}

void Map::ClearLevel(int levelIndex) {
    if (auto* button = levelButton[static_cast<std::size_t>(levelIndex)].get()) {
        if (auto* lock = button->lockIcon.get()) lock->SetActive(false);
        if (button->leaf) button->leaf->SetActive(true);
    }
    platform::Engine::Get().settings().SetString(SavedProgress::LevelStateKey(levelIndex),
                                                 SavedProgress::kCleared);
}

void Map::OpenAfterVictory() {
    const int level = CombatManager::i->currentLevelIndex;
    node().SetActive(true);
    ClearLevel(level);
    if (level < kLevelCount - 1) {
        // A next level that is already playable or cleared keeps its state.
        if (GetLevelState(level + 1) == SavedProgress::kLocked) UnlockLevel(level + 1);
        UI::i->statusView->Open();
        return;
    }
    // The last level of the daily run ends it: its result shows, not the ending.
    if (DailyRun::i && DailyRun::i->active()) {
        DailyRun::i->Won();
        return;
    }
    // The last level: the ending shows once per run (the flag is not saved).
    if (GameManager::i->endingShowed) return;
    GameManager::i->endingShowed = true;
    node().SetActive(false);
    UI::i->ending->SetActive(true);
}
