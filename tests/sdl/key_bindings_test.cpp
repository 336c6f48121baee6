// The keys the player chooses: a chosen key does its action and the old one no longer does, a key another
// action has is refused, and what is kept in the store comes back, or falls back to the defaults with a line.
#include "frontends/sdl/key_bindings.h"

#include <gtest/gtest.h>

#include "frontends/sdl/desktop_keys.h"

namespace {

using frontends::KeyAction;
using frontends::KeyBindings;

TEST(KeyBindingsTest, AChosenKeyDoesItsActionAndIsKeptWhileTheOldOneGoes) {
    platform::MemorySettingsStore store;
    KeyBindings keys;
    ASSERT_EQ(keys.ActionOfKey(SDLK_p), KeyAction::Pause);
    EXPECT_EQ(keys.ChooseKey(KeyAction::Pause, SDLK_q, store), "일시정지: Q 키로 바꿨습니다");
    EXPECT_EQ(keys.ActionOfKey(SDLK_q), KeyAction::Pause);
    EXPECT_EQ(keys.ActionOfKey(SDLK_p), std::nullopt);
    EXPECT_EQ(keys.ActionOfKey(SDLK_PAUSE), std::nullopt) << "the chosen key takes the place of both";
    EXPECT_EQ(keys.Describe(KeyAction::Pause), "Q");
    EXPECT_EQ(keys.ChoosePad(KeyAction::Pause, SDL_CONTROLLER_BUTTON_X, store),
              "일시정지: 패드 X 버튼으로 바꿨습니다");
    EXPECT_EQ(keys.ActionOfPad(SDL_CONTROLLER_BUTTON_X), KeyAction::Pause);

    KeyBindings again;
    EXPECT_TRUE(again.Load(store).empty());
    EXPECT_EQ(again.ActionOfKey(SDLK_q), KeyAction::Pause);
    EXPECT_EQ(again.ActionOfPad(SDL_CONTROLLER_BUTTON_X), KeyAction::Pause);
    EXPECT_EQ(again.ActionOfKey(SDLK_s), KeyAction::Speed) << "the others keep their defaults";

    // A freed key can be taken by another action, and a reset brings every default back.
    EXPECT_EQ(keys.ChooseKey(KeyAction::Speed, SDLK_p, store), "전투 속도: P 키로 바꿨습니다");
    again.Load(store);
    EXPECT_EQ(again.ActionOfKey(SDLK_p), KeyAction::Speed);
    keys.Reset(store);
    again.Load(store);
    for (SDL_Keycode key : {SDLK_p, SDLK_PAUSE}) EXPECT_EQ(again.ActionOfKey(key), KeyAction::Pause);
    EXPECT_EQ(again.ActionOfKey(SDLK_q), std::nullopt);
}

TEST(KeyBindingsTest, AKeyOrButtonAnotherActionHasIsRefused) {
    platform::MemorySettingsStore store;
    KeyBindings keys;
    EXPECT_EQ(keys.ChooseKey(KeyAction::Pause, SDLK_s, store), "S 키는 이미 전투 속도에 쓰입니다");
    EXPECT_EQ(keys.ChoosePad(KeyAction::Pause, SDL_CONTROLLER_BUTTON_A, store),
              "패드 A 버튼은 이미 누르기에 쓰입니다");
    EXPECT_EQ(keys.ActionOfKey(SDLK_s), KeyAction::Speed);
    EXPECT_EQ(keys.ActionOfKey(SDLK_p), KeyAction::Pause);
    EXPECT_EQ(keys.ActionOfPad(SDL_CONTROLLER_BUTTON_A), KeyAction::Press);
    EXPECT_TRUE(store.values().empty()) << "nothing refused is kept";
    // Its own key again is no clash.
    EXPECT_EQ(keys.ChooseKey(KeyAction::Pause, SDLK_p, store), "일시정지: P 키로 바꿨습니다");
}

TEST(KeyBindingsTest, AStoredValueThatCannotBeUsedFallsBackToTheDefaultsWithALine) {
    struct Case {
        const char* setting;
        const char* value;
        const char* line;  // a part of the line
        KeyAction action;
        SDL_Keycode stillKey;  // a default key of the action that works again
    };
    const Case cases[] = {
        {"keys.pause", "NoSuchKey", "'NoSuchKey' kept for 'pause' is no key", KeyAction::Pause, SDLK_p},
        {"keys.pause", "S", "'S' kept for 'pause' is also the key of 'speed'", KeyAction::Pause, SDLK_p},
        {"pads.menu", "trigger", "'trigger' kept for 'menu' is no button", KeyAction::Menu, SDLK_ESCAPE},
        {"pads.menu", "a", "kept for 'menu' is also the button of 'press'", KeyAction::Menu, SDLK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        platform::MemorySettingsStore store;
        store.SetString(c.setting, c.value);
        KeyBindings keys;
        const std::vector<std::string> lines = keys.Load(store);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_EQ(keys.ActionOfKey(c.stillKey), c.action);
        EXPECT_EQ(keys.Of(c.action).pads, KeyBindings::Default(c.action).pads);
    }
    // A choice checked against the others' choices, not against the defaults they replaced.
    platform::MemorySettingsStore swapped;
    swapped.SetString("keys.pause", "S");
    swapped.SetString("keys.speed", "T");
    KeyBindings keys;
    EXPECT_TRUE(keys.Load(swapped).empty());
    EXPECT_EQ(keys.ActionOfKey(SDLK_s), KeyAction::Pause);
    EXPECT_EQ(keys.ActionOfKey(SDLK_t), KeyAction::Speed);
}

// Every key and button the player is told of has its action here, so that it can be chosen anew.
TEST(KeyBindingsTest, TheDefaultsAreTheKeysThePlayerIsToldOf) {
    std::string told;
    for (const auto& key : frontends::kDesktopKeys) told += std::string(key.keys) + "\n";
    KeyBindings keys;
    for (std::size_t i = 0; i < frontends::kKeyActionCount; ++i)
        for (SDL_Keycode key : keys.Of(static_cast<KeyAction>(i)).keys) {
            const std::string name = KeyBindings::KeyName(key);
            if (name.starts_with("Keypad") || name == "+" || name == "Up" || name == "Down" ||
                name == "Left" || name == "Right" || name == "Return")
                continue;  // told as "arrow keys", "Enter" and the like
            EXPECT_NE(told.find(name), std::string::npos) << name;
        }
}

}  // namespace
