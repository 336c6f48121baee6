// The device on a desktop: the screen saver stays off while the game asks the screen to stay awake, and web
// addresses open in the user's browser through SDL (no shell is involved).
#pragma once

#include <SDL.h>

#include "platform/device.h"

namespace frontends {

class SdlDevice : public platform::Device {
  public:
    void KeepScreenAwake(bool on) override {
        Device::KeepScreenAwake(on);
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    // The window that full screen applies to, once it is open.
    void set_window(SDL_Window* window, bool fullscreen) {
        window_ = window;
        fullscreen_ = fullscreen;
    }
    void ToggleFullscreen() override {
        if (!window_) return;
        bool on = !fullscreen_;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    }
    bool fullscreen() const override { return fullscreen_; }

  protected:
    bool Launch(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }

  private:
    SDL_Window* window_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace frontends
