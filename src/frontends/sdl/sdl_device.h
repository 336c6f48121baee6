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

  protected:
    bool Launch(const std::string& url) override { return SDL_OpenURL(url.c_str()) == 0; }
};

}  // namespace frontends
