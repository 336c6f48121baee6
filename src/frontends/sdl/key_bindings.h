// The keys the player chooses: every action of the desktop's keyboard and gamepad, with the keys and buttons
// that do it now. The defaults are those of desktop_keys.h (what --help and the guides name). A choice made
// on the menu's key screen is kept in the settings store beside the volumes, at "keys.<action>" (the key's
// SDL name, like "Q") and "pads.<action>" (the button's SDL name, like "x"); it takes the place of every
// default key (or button) of that action. A key or button that another action already has is refused, with
// a line saying which action has it. A stored name that is no key or button, or one that another action
// already has, is not used: that action keeps its defaults and the desktop says so in a line on stderr.
//
// Fixed, whatever is chosen: the left stick moves the focus (it is no button), the phone's back key quits,
// and Escape, while the key screen waits for a key, gives up the wait.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace frontends {

enum class KeyAction {
    Menu,
    Pause,
    Speed,
    Fullscreen,
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    Press,
    Mute,
    MusicDown,
    MusicUp,
    EffectsDown,
    EffectsUp,
};
inline constexpr std::size_t kKeyActionCount = 14;

class KeyBindings {
  public:
    struct Binding {
        std::vector<SDL_Keycode> keys;
        std::vector<SDL_GameControllerButton> pads;
    };

    KeyBindings();

    // The action's name in the settings store ("pause") and on the key screen ("일시정지").
    static std::string_view Id(KeyAction action);
    static std::string_view Name(KeyAction action);
    static const Binding& Default(KeyAction action);

    // Reads the player's choices from the store; returns a line for each stored value that could not be
    // used (that action keeps its defaults).
    std::vector<std::string> Load(const platform::SettingsStore& store);
    // Writes every choice that differs from the defaults, and clears the others (after a fresh start wiped
    // the store, or a reset).
    void Save(platform::SettingsStore& store) const;

    std::optional<KeyAction> ActionOfKey(SDL_Keycode key) const;
    std::optional<KeyAction> ActionOfPad(SDL_GameControllerButton button) const;
    const Binding& Of(KeyAction action) const { return bindings_[Index(action)]; }

    // Makes `key` (or `button`) the action's only one and keeps it in the store; refused when another action
    // has it. Returns the line for the player: what was done, or why not.
    std::string ChooseKey(KeyAction action, SDL_Keycode key, platform::SettingsStore& store);
    std::string ChoosePad(KeyAction action, SDL_GameControllerButton button, platform::SettingsStore& store);
    // Every action back to its defaults, in the store too.
    void Reset(platform::SettingsStore& store);

    // What the key screen shows: "P, Pause · 패드 B".
    std::string Describe(KeyAction action) const;
    static std::string KeyName(SDL_Keycode key);
    static std::string PadName(SDL_GameControllerButton button);

    static std::size_t Index(KeyAction action) { return static_cast<std::size_t>(action); }

  private:
    std::array<Binding, kKeyActionCount> bindings_;
};

}  // namespace frontends
