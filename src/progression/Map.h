// The level map: 21 level buttons in three rows of seven, each level locked, playable or cleared as the save
// says. The buttons are built the first time the map is shown; a won combat comes back here to clear its
// level, unlock the next one and open the status view, or to show the ending after the last level.
#pragma once

#include <array>
#include <string>

#include "frame/SavedProgress.h"
#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"

class LevelButton;

class Map : public platform::Component {
  public:
    static constexpr int kLevelCount = 21;
    static_assert(kLevelCount == SavedProgress::kLevelStates, "every level has its saved state");
    static constexpr int kColumns = 7;
    static constexpr const char* kTitle = "레벨을 고르세요";
    static constexpr float kTitlePlateWidth = 290;

    // Parent of all level buttons and lock icons; set in the scene. The scene's sample button under it is
    // removed when the map is built.
    platform::Node* levelButtons = nullptr;
    // The level buttons by level index; filled when the map is built.
    std::array<platform::Ref<LevelButton>, kLevelCount> levelButton{};

    // Called by the combat manager when a won combat closes, after the popup is hidden and the monsters are
    // gone.
    void OpenAfterVictory();
    // Shows every level as the save holds it now (another run's store was put in place); writes nothing. A
    // map not yet built reads the save when it is first shown.
    void Reload();

    // Local position of a level's button (and of its lock icon) under levelButtons.
    static platform::Vec3 ButtonPosition(int levelIndex);

  protected:
    void OnFirstFrame() override;

  private:
    // The stored state, one of the three words; any other text reads as "locked".
    std::string GetLevelState(int levelIndex) const;
    void UnlockLevel(int levelIndex);
    void ClearLevel(int levelIndex);
    // A level's lock and leaf as `state` has them.
    void ShowLevel(int levelIndex, const std::string& state);

    // The levels whose unknown stored state was told on the terminal this run.
    mutable std::array<bool, kLevelCount> unknownStateTold{};
};
