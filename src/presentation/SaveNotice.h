// Tells the player, once a run, that progress is not being saved: a write did not reach the save (a full
// disk, a read-only file, an input/output error), or the save can only be read (it sits where it cannot be
// written, or another game has it open). The reason goes to the terminal with the store's own line; the
// player sees one short notice at the top of the screen for a few seconds, over every screen.
#pragma once

#include "platform/component.h"
#include "platform/node.h"

class SaveNotice : public platform::Component {
  public:
    static constexpr const char* kText = "진행 상황을 저장할 수 없습니다";
    static constexpr float kSeconds = 6.0f;

    // The notice's panel with its text; set in the scene, hidden until the notice shows.
    platform::Node* box = nullptr;

    void OnFrame() override;

  private:
    bool told_ = false;
    float remaining_ = 0;
};
