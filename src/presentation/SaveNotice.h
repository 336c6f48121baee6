// Tells the player, once a run each, what became of the save: that progress is not being saved (a write did
// not reach the save: a full disk, a read-only file, an input/output error; or the save can only be read: it
// sits where it cannot be written, or another game has it open, which is told with that reason from the
// first frame), and that the save was found changed outside the game. The reason goes to the terminal with
// its own line; the player sees one short notice for a few seconds, over every screen, at the bottom of the
// screen where no screen has its title, one after the other when both are due.
#pragma once

#include "platform/component.h"
#include "platform/node.h"
#include "platform/widgets.h"

class SaveNotice : public platform::Component {
  public:
    static constexpr const char* kText = "진행 상황을 저장할 수 없습니다";
    static constexpr const char* kHeldElsewhereText = "다른 곳에서 열려 있어 저장되지 않습니다";
    static constexpr const char* kChangedText = "저장 파일이 게임 밖에서 바뀌었습니다";
    static constexpr float kSeconds = 6.0f;

    // The notice's panel and its text; set in the scene, hidden until a notice shows.
    platform::Node* box = nullptr;
    platform::Text* text = nullptr;

    void OnFrame() override;

  private:
    void Show(const char* words);

    bool told_ = false;
    bool toldChanged_ = false;
    float remaining_ = 0;
};
