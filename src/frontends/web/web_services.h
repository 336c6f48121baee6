// The platform services of the browser: the settings store in the browser's storage, Web Audio, and the
// device (wake lock, opening web addresses in a new tab).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/sound.h"

namespace frontends::web {

// The packaged assets, and the pictures and sounds that come after the title's first frame: one of those
// that has not come yet is found all the same (the browser side waits for its file before it decodes it), so
// that a screen asking early shows it when it comes.
class WebResources : public platform::FileResources {
  public:
    using platform::FileResources::FileResources;
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                platform::ResourceKind kind) const override;
};

// Every key of the game sits in the browser's database (web_store.js), loaded before the game starts. All
// values are kept in memory, which is what reads see. Each write (a key outside a batch, or one batch: one
// game step) goes to the database as one transaction that lands whole or not at all, and is saved only once
// the browser says it has committed it to disk: until then `saved()` is false. When the browser refuses a
// write, or has no database at all, the game plays on with the value in memory, and `on_write_failed` is
// told so that the player can be warned.
class WebSettingsStore : public platform::SettingsStore {
  public:
    // Takes what the page loaded from the browser's database.
    WebSettingsStore();
    ~WebSettingsStore() override;
    WebSettingsStore(const WebSettingsStore&) = delete;
    WebSettingsStore& operator=(const WebSettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t default_value) const override;
    std::string GetString(std::string_view key, const std::string& default_value) const override;
    bool HasKey(std::string_view key) const override { return memory_.HasKey(key); }
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;

    // False when the browser has no database for the game or the last write was refused.
    bool saving() const { return saving_; }
    // Another tab plays on this save (it holds the browser's lock): this one writes nothing.
    bool held_elsewhere() const override;
    // Writes sent to the database whose commit has not been confirmed yet.
    int pending() const { return pending_; }
    // Everything written so far is on disk.
    bool saved() const { return saving_ && pending_ == 0; }
    // Saved keys whose values could not be read (they read as missing).
    const std::vector<std::string>& unreadable_keys() const { return unreadable_; }
    void set_on_write_failed(std::function<void()> f) { on_write_failed_ = std::move(f); }

    // The browser's answer to a write sent earlier.
    void Settled(bool ok);
    static WebSettingsStore* current() { return current_; }

  protected:
    // A batch's writes are held back and go to the database together at its end.
    void CloseBatch() override;

  private:
    void Store(const std::string& key, const std::string& stored);
    void Sent(bool on_its_way);
    void Refused();

    static WebSettingsStore* current_;

    platform::MemorySettingsStore memory_;
    bool staged_ = false;
    bool saving_ = true;
    int pending_ = 0;
    std::vector<std::string> unreadable_;
    std::function<void()> on_write_failed_;
};

// Web Audio: effects overlap, one music track at a time. The track "Combat" repeats; the others play once.
class WebSoundPlayer : public platform::SoundPlayer {
  public:
    explicit WebSoundPlayer(const platform::Resources& resources) : resources_(resources) {}
    void PlayOneShot(const std::string& clip_path) override;
    void PlayMusic(const std::string& clip_path) override;
    void StopMusic() override;
    void SetLevels(const platform::AudioLevels& levels) override;

    static bool MusicRepeats(const std::string& clip_path) { return clip_path.ends_with("/Combat"); }

  private:
    const platform::Resources& resources_;
};

class WebDevice : public platform::Device {
  public:
    void KeepScreenAwake(bool on) override;
    // The page in full screen, asked for on the player's touch; the browser may refuse.
    void ToggleFullscreen() override;
    bool fullscreen() const override;
    // navigator.vibrate, until the browser has refused it once.
    bool CanVibrate() const override;
    bool PrefersReducedMotion() const override;
    // navigator.language ("en-US").
    std::string SystemLanguage() const override;
    // The replay's link goes into the address bar (and, when the browser lets it, the clipboard): the page's
    // address with the replay in its fragment, which no server sees.
    std::string ShareReplay(const std::string& name, const std::string& bytes,
                            const std::string& link) override;

    // navigator.clipboard; refused, the line shows in a box of the page, selected (web_runtime.js).
    void CopyText(const std::string& text) override;
    void HideCopiedText() override;

  protected:
    bool Launch(const std::string& url) override;
};

}  // namespace frontends::web
