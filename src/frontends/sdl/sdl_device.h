// The device on a desktop: the screen saver stays off while the game asks the screen to stay awake, web
// addresses open in the user's browser through SDL (no shell is involved), and the window goes full screen
// and comes back at its own size and place.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frontends/sdl/key_bindings.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/settings_store.h"

namespace frontends {

class SdlDevice : public platform::Device {
  public:
    // The locale's language (LC_ALL, LC_MESSAGES, then LANG).
    std::string SystemLanguage() const override { return platform::LocaleFromEnvironment(); }

    void KeepScreenAwake(bool on) override {
        Device::KeepScreenAwake(on);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    // The window that full screen applies to, once it is open; `fullscreen` is how it was opened, and
    // `windowed_w` x `windowed_h` the size it comes back at when it was opened full screen.
    void set_window(SDL_Window* window, bool fullscreen, int windowed_w = 960, int windowed_h = 540) {
        window_ = window;
        fullscreen_ = fullscreen;
        windowed_w_ = windowed_w;
        windowed_h_ = windowed_h;
    }
    void ToggleFullscreen() override {
        if (!window_) return;
        if (!fullscreen_) {
            // Kept to come back to: leaving full screen would otherwise leave the window at the screen's
            // size with some window managers.
            SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
            SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreen_ = true;
            return;
        }
        if (SDL_SetWindowFullscreen(window_, 0) != 0) return;
        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
        SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
        fullscreen_ = false;
    }
    bool fullscreen() const override { return fullscreen_; }

    // The keys the player chose; the desktop reads them from the store at start and asks them what a key or
    // button does.
    KeyBindings& keys() { return keys_; }
    bool has_key_choices() const override { return true; }
    std::vector<KeyChoice> KeyChoices() const override {
        std::vector<KeyChoice> out;
        for (std::size_t i = 0; i < kKeyActionCount; ++i) {
            const auto action = static_cast<KeyAction>(i);
            out.push_back({std::string(KeyBindings::Name(action)), keys_.Describe(action)});
        }
        return out;
    }
    void WaitForKey(int index) override {
        waiting_ = index >= 0 && index < static_cast<int>(kKeyActionCount) ? index : -1;
    }
    int waiting_for_key() const override { return waiting_; }
    void ResetKeys() override {
        waiting_ = -1;
        keys_.Reset(platform::Engine::Get().settings());
        message_ = kKeysReset;
    }
    std::string key_message() const override { return message_; }
    // A key or button pressed while the key screen waits: taken for the action it waits for (Escape gives
    // up the wait).
    void TakeKey(SDL_Keycode key) {
        if (waiting_ < 0) return;
        const auto action = static_cast<KeyAction>(waiting_);
        waiting_ = -1;
        message_ = key == SDLK_ESCAPE ? std::string(kKeyNotChanged)
                                      : keys_.ChooseKey(action, key, platform::Engine::Get().settings());
    }
    void TakePad(SDL_GameControllerButton button) {
        if (waiting_ < 0) return;
        const auto action = static_cast<KeyAction>(waiting_);
        waiting_ = -1;
        message_ = keys_.ChoosePad(action, button, platform::Engine::Get().settings());
    }
    static constexpr const char* kKeysReset = "모든 키를 처음대로 되돌렸습니다";
    static constexpr const char* kKeyNotChanged = "키를 바꾸지 않았습니다";

    // The clipboard of the desktop; the line goes to the terminal too, where it can always be selected.
    void CopyText(const std::string& text) override {
        std::printf("gridfighter: %s\n", text.c_str());
        std::fflush(stdout);
        bool copied = SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) == 0;
        if (!copied)
            std::fprintf(stderr, "gridfighter: the clipboard refused the line (%s)\n", SDL_GetError());
        set_copy_state(copied ? CopyState::Copied : CopyState::Refused);
    }

    // A replay goes to a file of its own in the player's folder of replays (beside the save's folder).
    std::string ShareReplay(const std::string& name, const std::string& bytes, const std::string&) override {
        // The name is the game's own; anything else would be no plain file name.
        if (name.empty() ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-.") != std::string::npos ||
            name[0] == '.')
            return "기록을 저장할 수 없습니다";
        std::filesystem::path file = platform::UserDataFile("gridfighter/replays", name);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The whole place goes to the terminal; the bar has room for the file's name.
        if (ec || !out) {
            std::fprintf(stderr, "gridfighter: the replay could not be written to %s\n",
                         file.string().c_str());
            return "기록을 저장할 수 없습니다";
        }
        std::printf("gridfighter: the replay is saved at %s\n", file.string().c_str());
        std::fflush(stdout);
        return platform::Format("replays 폴더에 저장: {0}", name);
    }

  protected:
    bool Launch(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

  private:
    KeyBindings keys_;
    int waiting_ = -1;
    std::string message_;
    SDL_Window* window_ = nullptr;
    bool fullscreen_ = false;
    int windowed_w_ = 960, windowed_h_ = 540;
    int windowed_x_ = SDL_WINDOWPOS_CENTERED, windowed_y_ = SDL_WINDOWPOS_CENTERED;
};

}  // namespace frontends
