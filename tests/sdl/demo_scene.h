// A small scene of our own that exercises everything the desktop front end draws and delivers: world
// sprites behind the interface, pictures, plain and half-transparent rectangles, a scaled bar, Korean text in
// three alignments, a button that shows a panel and plays a sound, a locked button under a lock picture, a
// fading image, music, the back key, and a launch counter kept in the settings store.
//
// Layout (reference pixels, y up):
//   world  "Back"   sprite larger than the whole screen, picture Image/Demo/Back (20, 30, 90)
//          "Hero"   sprite 80 x 80 centred at (160, 70), picture Image/Demo/Hero (250, 220, 0)
//   "Title"         text "한글 시험", 48 px bold, white, centred at (480, 470)
//   "LeftText"      text "왼쪽" left-aligned in 20..320 at y 400; "RightText" "오른쪽" right-aligned in
//   640..940 "PlayButton"    green rectangle 200 x 80 at (480, 300); a touch shows "Panel" and plays
//   Sound/Effect/Click "Panel"         red rectangle 300 x 60 at (480, 180), hidden at start "LockedButton"
//   blue button 120 x 80 at (800, 300) covered by "Lock" (Image/Demo/Lock, grey), which
//                   takes touches; a touch that reached the button would show "Panel"
//   "Fader"         white 100 x 100 at (120, 300); alpha falls by 0.85 a second; removed after 2 s
//   "HalfWhite"     white at alpha 0.5, 100 x 40 at (480, 60)
//   "Bar"           white, 200 x 20 from x 380 (pivot at its left end) at y 100, scaled to 0.5 wide
#pragma once

#include "platform/engine.h"

namespace demo {

constexpr const char* kLaunchesKey = "demo.launches";

// `fresh` clears the settings store in the first frame, as the game's switch does.
void BuildDemoScene(platform::Engine& engine, bool fresh);

}  // namespace demo
