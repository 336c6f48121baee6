// The game manager: seeds the random source, keeps the screen awake, checks the save against its digest
// and has every game step carry it, clears the save on request, knows whether the opening was seen, and
// quits on the back key.
#pragma once

#include "platform/component.h"
#include "platform/settings_store.h"

class GameManager : public platform::Component {
  public:
    static GameManager* i;

    GameManager();
    ~GameManager() override;

    // The seed the random source started this run with.
    std::int32_t seed = 0;
    bool openingShowed = false;
    // Shown once per run after the last level; never stored.
    bool endingShowed = false;
    // Scene switches: clear the whole save before the first frame; give the Fighter three extra features.
    bool deleteAll = false;
    bool featureDebugging = false;
    // The save was found changed outside the game at start (its digest did not match); the player is told.
    bool progressChanged = false;

    bool ClosedSquareShowing() const { return closedSquareShowing; }
    void ClosedSquareShowing(bool value) { closedSquareShowing = value; }

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    // On the player's time: the back key quits while the game is paused too.
    void OnInterfaceFrame() override;

  private:
    void CheckSavedProgress(platform::SettingsStore& save);

    bool closedSquareShowing = true;
};
