// Tells the player, once a run, that progress is not being saved: a write did not reach the save (a full
// disk, a read-only file, an input/output error), or the save can only be read (it sits where it cannot be
// written, or another game has it open). The reason goes to the terminal with the store's own line; the
// player sees one short notice for a few seconds, over every screen, at the bottom of the screen where no
// screen has its title. A save open in another game is told from the first frame, with that reason.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class SaveNotice : public platform::Component {
  public:
    static constexpr const char* kText = "진행 상황을 저장할 수 없습니다";
    static constexpr const char* kHeldElsewhereText = "다른 곳에서 열려 있어 저장되지 않습니다";
    static constexpr float kSeconds = 6.0f;

    // The notice's panel with its text; set in the scene, hidden until the notice shows.
    platform::Node* box = nullptr;
    platform::Text* text = nullptr;

    void OnFrame() override;

  private:
    bool told_ = false;
    float remaining_ = 0;
};
