/*
 * Turns key and gamepad button events into actions and lets the player rebind them. A fixed table
 * gives the defaults, and a KeyBindings object starts as a copy of it. Load lays the stored
 * choices over that copy and removes clashes, the ActionOf lookups read the result, and the Choose
 * methods and Reset change it and write it back through Save at once. The rule that holds it
 * together is that no key or button belongs to two actions, which the lookups rely on because they
 * stop at the first match.
 */
#include "frontends/sdl/key_bindings.h"

#include <algorithm>

#include "platform/language.h"

namespace frontends {

namespace {

// Both views point at string literals, so they stay valid for the whole run. The name is the
// untranslated text, and callers pass it through platform::Tr before showing it.
struct ActionInfo {
    std::string_view id;
    std::string_view name;
    KeyBindings::Binding defaults;
};

// The rows must stand in the order of the KeyAction enumerators, since Index turns an action
// straight into a row number. Two defaults must not share a key or button either, because Load
// ends by falling back to this table without checking it again.
const std::array<ActionInfo, kKeyActionCount>& Actions() {
    static const std::array<ActionInfo, kKeyActionCount> actions{{
        {"menu", "메뉴", {{SDLK_ESCAPE}, {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START}}},
        {"pause", "일시정지", {{SDLK_p, SDLK_PAUSE}, {}}},
        {"speed", "전투 속도", {{SDLK_s}, {}}},
        {"fullscreen", "전체 화면", {{SDLK_F11}, {}}},
        {"up", "위로", {{SDLK_UP}, {SDL_CONTROLLER_BUTTON_DPAD_UP}}},
        {"down", "아래로", {{SDLK_DOWN}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN}}},
        {"left", "왼쪽으로", {{SDLK_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}}},
        {"right", "오른쪽으로", {{SDLK_RIGHT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}}},
        {"press", "누르기", {{SDLK_RETURN, SDLK_KP_ENTER}, {SDL_CONTROLLER_BUTTON_A}}},
        {"mute", "소리 끄기와 켜기", {{SDLK_m}, {}}},
        {"musicDown", "음악 작게", {{SDLK_LEFTBRACKET}, {}}},
        {"musicUp", "음악 크게", {{SDLK_RIGHTBRACKET}, {}}},
        {"effectsDown", "효과음 작게", {{SDLK_MINUS, SDLK_KP_MINUS}, {}}},
        {"effectsUp", "효과음 크게", {{SDLK_EQUALS, SDLK_PLUS, SDLK_KP_PLUS}, {}}},
    }};
    // The array is static, so the references that Default hands out into it stay valid.
    return actions;
}

// Builds the settings name from the action's id, for example "keys.pause". Changing an id in the
// table would orphan the choices already stored under it.
std::string KeySetting(KeyAction action) {
    return "keys." + std::string(KeyBindings::Id(action));
}
std::string PadSetting(KeyAction action) {
    return "pads." + std::string(KeyBindings::Id(action));
}

KeyAction ActionAt(std::size_t i) {
    return static_cast<KeyAction>(i);
}

template <typename T>
bool Has(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Copies the defaults, so changing a binding never touches the table. Load and Reset use a fresh
// object to return to this state.
KeyBindings::KeyBindings() {
    for (std::size_t i = 0; i < kKeyActionCount; ++i) bindings_[i] = Actions()[i].defaults;
}

std::string_view KeyBindings::Id(KeyAction action) {
    return Actions()[Index(action)].id;
}

std::string_view KeyBindings::Name(KeyAction action) {
    return Actions()[Index(action)].name;
}

const KeyBindings::Binding& KeyBindings::Default(KeyAction action) {
    return Actions()[Index(action)].defaults;
}

std::string KeyBindings::KeyName(SDL_Keycode key) {
    const char* name = SDL_GetKeyName(key);
    // SDL returns an empty string for a key it has no name for, and the player then sees a
    // question mark.
    return name && *name ? name : "?";
}

// The text shown to the player, translated and capitalised, so it can't be read back by SDL. Save
// therefore stores SDL's own button string instead.
std::string KeyBindings::PadName(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return platform::Tr("패드 위");
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return platform::Tr("패드 아래");
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return platform::Tr("패드 왼쪽");
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return platform::Tr("패드 오른쪽");
        default:
            break;
    }
    const char* name = SDL_GameControllerGetStringForButton(button);
    std::string text = name ? name : "?";
    // A single letter such as "x" becomes "X", while a longer name only gets its first letter
    // raised, "start" becoming "Start". The short branch also takes an empty string, so text[0] is
    // only touched when there are at least two characters.
    if (text.size() <= 1)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::toupper(c); });
    else
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return platform::Format("패드 {0}", text);
}

// Works on a fresh set of defaults, so calling it again forgets earlier choices. It only reads the
// store: a rejected value stays there until the next Save.
std::vector<std::string> KeyBindings::Load(const platform::SettingsStore& store) {
    *this = KeyBindings();
    std::vector<std::string> problems;
    // First every stored name that names something, then the ones that another action also has go back to
    // their defaults: choices are checked against each other, not against defaults they replaced.
    std::array<bool, kKeyActionCount> chosenKey{}, chosenPad{};
    for (std::size_t i = 0; i < kKeyActionCount; ++i) {
        const KeyAction action = ActionAt(i);
        if (const std::string stored = store.GetString(KeySetting(action), ""); !stored.empty()) {
            // SDL matches names without regard to case. A name it doesn't know leaves the defaults
            // in place, while a good one replaces the action's whole key list.
            const SDL_Keycode key = SDL_GetKeyFromName(stored.c_str());
            if (key == SDLK_UNKNOWN)
                problems.push_back("the key '" + stored + "' kept for '" + std::string(Id(action)) +
                                   "' is no key; its default keys are used");
            else
                bindings_[i].keys = {key}, chosenKey[i] = true;
        }
        if (const std::string stored = store.GetString(PadSetting(action), ""); !stored.empty()) {
            const SDL_GameControllerButton pad = SDL_GameControllerGetButtonFromString(stored.c_str());
            if (pad == SDL_CONTROLLER_BUTTON_INVALID)
                problems.push_back("the gamepad button '" + stored + "' kept for '" +
                                   std::string(Id(action)) + "' is no button; its default buttons are used");
            else
                bindings_[i].pads = {pad}, chosenPad[i] = true;
        }
    }
    // Gives the lowest numbered other action that holds one of action i's keys, or kKeyActionCount
    // when there is none. It reads the bindings as they are now, so an action put back to its
    // defaults counts with those from then on.
    const auto sharedKey = [this](std::size_t i) {
        for (std::size_t j = 0; j < kKeyActionCount; ++j)
            for (SDL_Keycode key : bindings_[i].keys)
                if (j != i && Has(bindings_[j].keys, key)) return j;
        return kKeyActionCount;
    };
    const auto sharedPad = [this](std::size_t i) {
        for (std::size_t j = 0; j < kKeyActionCount; ++j)
            for (SDL_GameControllerButton pad : bindings_[i].pads)
                if (j != i && Has(bindings_[j].pads, pad)) return j;
        return kKeyActionCount;
    };
    // Only a chosen key gives way, never a default one. If Pause was stored as "S" while Speed
    // keeps its default S, Pause goes back to P. If both were stored as "Q", Pause is met first
    // and reset, after which Speed no longer clashes and keeps Q.
    for (std::size_t i = 0; i < kKeyActionCount; ++i) {
        const KeyAction action = ActionAt(i);
        if (std::size_t j = sharedKey(i); chosenKey[i] && j < kKeyActionCount) {
            problems.push_back("the key '" + KeyName(bindings_[i].keys.front()) + "' kept for '" +
                               std::string(Id(action)) + "' is also the key of '" +
                               std::string(Id(ActionAt(j))) + "'; its default keys are used");
            bindings_[i].keys = Default(action).keys;
        }
        if (std::size_t j = sharedPad(i); chosenPad[i] && j < kKeyActionCount) {
            problems.push_back("the gamepad button '" + PadName(bindings_[i].pads.front()) + "' kept for '" +
                               std::string(Id(action)) + "' is also the button of '" +
                               std::string(Id(ActionAt(j))) + "'; its default buttons are used");
            bindings_[i].pads = Default(action).pads;
        }
    }
    // Defaults that a hand-written store took for another action: nothing kept can be trusted.
    for (std::size_t i = 0; i < kKeyActionCount; ++i) {
        // Resetting one action can collide with a choice already checked. With Menu stored as "P"
        // and Pause as "S", Menu passes, then Pause loses S to Speed and returns to P, which Menu
        // now holds.
        if (sharedKey(i) < kKeyActionCount || sharedPad(i) < kKeyActionCount) {
            problems.push_back("the keys kept clash with each other; every action has its default keys");
            *this = KeyBindings();
            break;
        }
    }
    return problems;
}

// An action with its default keys is stored as an empty string, which Load skips, so it follows
// the table if the defaults change later.
void KeyBindings::Save(platform::SettingsStore& store) const {
    platform::SettingsBatch batch(store);
    for (std::size_t i = 0; i < kKeyActionCount; ++i) {
        const KeyAction action = ActionAt(i);
        const Binding& b = bindings_[i];
        const Binding& d = Default(action);
        // Only the first key is written, which is enough because a choice is a single key.
        store.SetString(KeySetting(action),
                        b.keys == d.keys || b.keys.empty() ? "" : KeyName(b.keys.front()));
        // SDL's own string is what SDL_GameControllerGetButtonFromString in Load can parse.
        const char* pad = b.pads.empty() ? nullptr : SDL_GameControllerGetStringForButton(b.pads.front());
        store.SetString(PadSetting(action), b.pads == d.pads || !pad ? "" : pad);
    }
}

std::optional<KeyAction> KeyBindings::ActionOfKey(SDL_Keycode key) const {
    for (std::size_t i = 0; i < kKeyActionCount; ++i)
        if (Has(bindings_[i].keys, key)) return ActionAt(i);
    return std::nullopt;
}

std::optional<KeyAction> KeyBindings::ActionOfPad(SDL_GameControllerButton button) const {
    for (std::size_t i = 0; i < kKeyActionCount; ++i)
        if (Has(bindings_[i].pads, button)) return ActionAt(i);
    return std::nullopt;
}

std::string KeyBindings::ChooseKey(KeyAction action, SDL_Keycode key, platform::SettingsStore& store) {
    const std::string name = KeyName(key);
    // A key the action already has is accepted and becomes its only one: choosing P for Pause
    // drops the Pause key from it. A refusal changes neither the bindings nor the store.
    if (const auto other = ActionOfKey(key); other && *other != action)
        return platform::Format("{0} 키는 이미 {1}에 쓰입니다", name, platform::Tr(Name(*other)));
    bindings_[Index(action)].keys = {key};
    Save(store);
    return platform::Format("{0}: {1} 키로 바꿨습니다", platform::Tr(Name(action)), name);
}

std::string KeyBindings::ChoosePad(KeyAction action, SDL_GameControllerButton button,
                                   platform::SettingsStore& store) {
    const std::string name = PadName(button);
    if (const auto other = ActionOfPad(button); other && *other != action)
        return platform::Format("{0} 버튼은 이미 {1}에 쓰입니다", name, platform::Tr(Name(*other)));
    bindings_[Index(action)].pads = {button};
    Save(store);
    return platform::Format("{0}: {1} 버튼으로 바꿨습니다", platform::Tr(Name(action)), name);
}

void KeyBindings::Reset(platform::SettingsStore& store) {
    *this = KeyBindings();
    Save(store);
}

// Lists keys first and buttons after them, parted by commas, so the default Pause reads "P,
// Pause".
std::string KeyBindings::Describe(KeyAction action) const {
    const Binding& b = Of(action);
    std::string text;
    for (SDL_Keycode key : b.keys) text += (text.empty() ? "" : ", ") + KeyName(key);
    for (SDL_GameControllerButton pad : b.pads) text += (text.empty() ? "" : ", ") + PadName(pad);
    return text;
}

}  // namespace frontends
