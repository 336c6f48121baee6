// The device: keep the screen awake, the back key, quitting, opening a web address in the browser, and full
// screen where the game has a window of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Device {
  public:
    virtual ~Device() = default;
    virtual void KeepScreenAwake(bool on) { screen_awake_ = on; }
    bool screen_awake() const { return screen_awake_; }

    // Whether the back key (Escape on a keyboard) went down in this frame. Front ends set it before the
    // frame.
    bool back_key_down() const { return back_key_down_; }
    void set_back_key_down(bool down) { back_key_down_ = down; }

    void Quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Opens an http or https address in the browser, without a shell. Returns false for any other address.
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    // Only plain http:// and https:// addresses with a host and no spaces or control characters are opened.
    static bool IsOpenableUrl(std::string_view url);

    // Full screen on and off (F11 on a desktop, the menu's entry). Leaving it gives the window back at the
    // size and place it had. The default only records what was asked.
    virtual void SetFullscreen(bool on) { fullscreen_ = on; }
    void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    bool fullscreen() const { return fullscreen_; }

  protected:
    // How the front end opens a checked address; the default only records it.
    virtual bool Launch(const std::string&) { return true; }
    bool fullscreen_ = false;

  private:
    bool screen_awake_ = false;
    bool back_key_down_ = false;
    bool quit_requested_ = false;
    std::vector<std::string> opened_urls_;
};

}  // namespace platform
