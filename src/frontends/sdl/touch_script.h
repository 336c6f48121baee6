// Scripted input for repeatable runs: one action a line, each at a moment of game time.
//
//   at 1.5 touch 480 270        a touch at a point of the 960 x 540 reference screen (y up)
//   at 2 touch-name PlayButton  a touch at the centre of the first active node of that name
//   at 3 screenshot shot.png    a PNG of the frame shown at that moment
//   at 4 key back               the back key
//   at 5 key f11                a key: f11, up, down, left, right, enter or a letter a to z, as if pressed
//                               on the keyboard
//   at 6 pad a                  a gamepad button: a, b, up, down, left or right (the d-pad)
//   at 7 drop replay.gfr        a file dropped on the window (the rest of the line is its path)
//
// Blank lines and lines starting with '#' are skipped. Actions run in the order of their moments; actions of
// the same moment in the order of their lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace frontends {

struct ScriptAction {
    enum Kind { Touch, TouchName, Screenshot, KeyBack, Key, Pad, Drop } kind = Touch;
    double at = 0;  // seconds of game time
    platform::Vec2 point;
    std::string text;  // TouchName: the node's name; Screenshot, Drop: the file; Key, Pad: the key or button
    int line = 0;
};

struct ParsedScript {
    std::vector<ScriptAction> actions;  // sorted by moment
    std::string error;                  // empty when the whole script was read
};

// `source` names the script in error messages ("script.txt line 3: ...").
ParsedScript ParseTouchScript(std::string_view text, const std::string& source);

}  // namespace frontends
