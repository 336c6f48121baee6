// The desktop's keys, mouse and gamepad buttons, as the player is told of them: `--help` prints this list,
// and the manual page and the desktop guide name the same keys in the same order (a test holds them to it).
// What each key does is decided in desktop_app.cpp. These are the keys a game starts with: the player may
// choose others on the menu's key screen (key_bindings.h keeps the same defaults, and a test holds them to
// this list).
#pragma once

#include <string_view>

namespace frontends {

struct DesktopKey {
    std::string_view keys;  // as written in every place, like "P, Pause" or "[ and ]"
    std::string_view does;  // a short line for --help
};

inline constexpr DesktopKey kDesktopKeys[] = {
    {"mouse click, finger touch", "touch the game (buttons, combatants)"},
    {"Escape", "the menu, open and closed"},
    {"P, Pause", "pause and go on"},
    {"S", "battle speed 1x, 2x, 3x and back"},
    {"F11", "full screen on and off"},
    {"arrow keys, a gamepad's d-pad or left stick", "move the focus to the nearest button that way"},
    {"Enter, a gamepad's A button", "press the focused button"},
    {"a gamepad's B or Start button", "like Escape: the menu"},
    {"M", "sound off and on"},
    {"[ and ]", "music quieter and louder"},
    {"- and =", "effects quieter and louder"},
};

}  // namespace frontends
