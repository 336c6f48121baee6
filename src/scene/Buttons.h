// The small buttons that tie the screens together: the title's play button, the opening's OK, the defeat popup's button, and
// the two buttons that open the players' web pages.
#pragma once

#include "platform/component.h"

// The title screen's play button: the map, or the opening on the very first play.
class PlayButton : public platform::Component {
  public:
    void OnClick();
};

// Sits on the opening screen's root, so that hiding its own object hides the screen; the screen's OK button
// calls it. Starts the tutorial's combat.
class OpeningOkButton : public platform::Component {
  public:
    void OnClick();
};

// Marks the defeat popup's root so that its button can find what to hide.
class DefeatPopup : public platform::Component {};

// The defeat popup's button: back to the map with the Fighter on its feet again.
class DefeatButton : public platform::Component {
  public:
    void OnClick();
};

// Opens the players' forum in the browser.
class CafeButton : public platform::Component {
  public:
    void OnClick();
};

// Opens the players' chat room in the browser.
class ChattingButton : public platform::Component {
  public:
    void OnClick();
};
