// The device: keep the screen awake, the back key and the menu key, quitting, full screen, and opening a web
// address in the browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"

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

    // The menu key (Escape on a desktop keyboard) went down in this frame; front ends set it before the
    // frame.
    bool menu_key_down() const { return menu_key_down_; }
    void set_menu_key_down(bool down) { menu_key_down_ = down; }

    void Quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // A front end that cannot end the program (a browser tab) takes back the request once it has told the
    // player how to leave.
    void ClearQuitRequest() { quit_requested_ = false; }

    // Full screen on and off: the desktop's window, the browser's page. The default only records it.
    virtual void ToggleFullscreen() { fullscreen_ = !fullscreen_; }
    virtual bool fullscreen() const { return fullscreen_; }

    // Whether the device has a vibrator that answers (a phone's browser); the default has none. The game
    // vibrates shortly when the Fighter is hit and at a victory, unless the player turned it off: the
    // settings key below holds 0 then (the player's setting, beside the volumes, not saved progress).
    virtual bool CanVibrate() const { return false; }
    static constexpr const char* kVibrationKey = "haptics.vibration";

    // Calm motion: no bob, hop, shake or lunge of the combatants, numbers that appear in place, no pulsing
    // frames. The player's setting, kept at the key below (1 on, 0 off) beside the volumes, not among the
    // saved progress; the game reads it into `reduce_motion` as the scene starts and when the menu changes
    // it. Until the player chooses, the device's own wish gives the first value (the browser's
    // prefers-reduced-motion); the default wishes nothing.
    static constexpr const char* kReduceMotionKey = "option.reduceMotion";
    virtual bool PrefersReducedMotion() const { return false; }
    bool reduce_motion() const { return reduce_motion_; }
    void set_reduce_motion(bool on) { reduce_motion_ = on; }

    // The language the device is set to, as it names it ("en_US.UTF-8" on the desktop, "en-US" in a
    // browser), for the game's first language until the player chooses one; the default names none (Korean).
    virtual std::string SystemLanguage() const { return {}; }

    // Keys the player chooses (the desktop's keyboard and gamepad): each action with what does it now, as the
    // menu's key screen lists them. A device with none (the default) gets no key screen.
    struct KeyChoice {
        std::string action;  // "일시정지"
        std::string keys;    // "P, Pause"
    };
    virtual bool has_key_choices() const { return false; }
    virtual std::vector<KeyChoice> KeyChoices() const { return {}; }
    // The next key or gamepad button pressed becomes the one of action `index` of KeyChoices (-1: none);
    // Escape gives up the wait.
    virtual void WaitForKey(int) {}
    virtual int waiting_for_key() const { return -1; }
    // Every action back to the keys it came with.
    virtual void ResetKeys() {}
    // What the last choice came to, for the player: done, or why it was refused ("" before any).
    virtual std::string key_message() const { return {}; }

    // Opens an http or https address in the browser, without a shell. Returns false for any other address.
    bool OpenUrl(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    // Only plain http:// and https:// addresses with a host and no spaces or control characters are opened.
    static bool IsOpenableUrl(std::string_view url);

    // Shares a replay as the device does it: the desktop writes it to a file in the player's folder of
    // replays, a browser copies a link that holds it. `name` is a plain file name ("level5-12.gfr"), `bytes`
    // the replay and `link` its text for an address. Returns what the player is told. The default only
    // records it.
    virtual std::string ShareReplay(const std::string& name, const std::string& bytes,
                                    const std::string& link) {
        shared_.push_back(name);
        (void)bytes;
        (void)link;
        return Format("공유했습니다: {0}", name);
    }
    const std::vector<std::string>& shared() const { return shared_; }

    // Puts a line of text on the clipboard. A browser answers a moment later (`copy_state` is Copying until
    // then); where the clipboard is refused the front end shows the line where the player can select it
    // (Refused). The default only records it.
    enum class CopyState { None, Copying, Copied, Refused };
    virtual void CopyText(const std::string& text) {
        copied_.push_back(text);
        copy_state_ = CopyState::Copied;
    }
    // Takes away the line shown to select, if one shows (the screen that copied it is left).
    virtual void HideCopiedText() {}
    CopyState copy_state() const { return copy_state_; }
    void set_copy_state(CopyState state) { copy_state_ = state; }
    const std::vector<std::string>& copied() const { return copied_; }

  protected:
    // How the front end opens a checked address; the default only records it.
    virtual bool Launch(const std::string&) { return true; }

  private:
    bool screen_awake_ = false;
    bool back_key_down_ = false;
    bool menu_key_down_ = false;
    bool fullscreen_ = false;
    bool reduce_motion_ = false;
    bool quit_requested_ = false;
    std::vector<std::string> opened_urls_;
    std::vector<std::string> shared_;
    std::vector<std::string> copied_;
    CopyState copy_state_ = CopyState::None;
};

}  // namespace platform
