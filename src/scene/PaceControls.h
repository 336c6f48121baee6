// The pace controls of a combat: the battle speed button (1x, 2x, 3x), the pause button, and the pause screen
// that shows while the game stands still for the player (the pause button or key, the window losing focus,
// the page going to the background) and waits for the player's "계속하기".
//
// The battle speed is the player's, kept in the settings store at "option.battleSpeed" (1, 2 or 3) beside the
// volumes, never among the saved progress. The desktop's speed and pause keys change the engine's pace
// directly; the labels and the stored speed follow at the next drawn frame.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/widgets.h"

class PaceControls : public platform::Component {
  public:
    static constexpr const char* kBattleSpeedKey = "option.battleSpeed";
    static constexpr const char* kPauseText = "일시정지";
    static constexpr const char* kPausedTitle = "일시 정지";
    static constexpr const char* kResumeText = "계속하기";

    static PaceControls* i;
    ~PaceControls() override;

    // "1배속", "2배속", "3배속".
    static std::string SpeedText(int speed);

    // Set in the scene.
    platform::Text* speedLabel = nullptr;
    platform::Node* pauseScreen = nullptr;

    void OnSpeedClick();
    void OnPauseClick();
    void OnResumeClick();

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnInterfaceFrame() override;

  private:
    void Sync();

    int shownSpeed = 0;
    int shownLanguage = -1;
    int savedSpeed = 0;
    bool speedWasStored = false;
};
