// The level map: 21 level buttons in three rows of seven, each level locked, playable or cleared as the save
// says. The buttons are built the first time the map is shown; a won combat comes back here to clear its
// level, unlock the next one and open the status view, or to show the ending after the last level.
#pragma once

#include <array>
#include <string>

#include "platform/component.h"
#include "platform/node.h"
#include "platform/object.h"

class LevelButton;

class Map : public platform::Component {
  public:
    static constexpr int kLevelCount = 21;
    static constexpr int kColumns = 7;

    // Parent of all level buttons and lock icons; set in the scene. The scene's sample button under it is
    // removed when the map is built.
    platform::Node* levelButtons = nullptr;
    // The level buttons by level index; filled when the map is built.
    std::array<platform::Ref<LevelButton>, kLevelCount> levelButton{};

    // Called by the combat manager when a won combat closes, after the popup is hidden and the monsters are
    // gone.
    void OpenAfterVictory();

    // Local position of a level's button (and of its lock icon) under levelButtons.
    static platform::Vec3 ButtonPosition(int levelIndex);

  protected:
    void OnFirstFrame() override;

  private:
    std::string GetLevelState(int levelIndex) const;
    void UnlockLevel(int levelIndex);
    void ClearLevel(int levelIndex);
};
