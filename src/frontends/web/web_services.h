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

// Every key of the game sits in the browser's storage under the prefix "gridfighter:". All values are also
// kept in memory, which is what reads see: when the browser refuses a write (storage blocked or full) the
// game plays on with the value in memory, and `on_write_failed` is told so that the player can be warned.
// The writes of one batch (one game step) land whole or not at all, even if the page dies in their middle.
class WebSettingsStore : public platform::SettingsStore {
  public:
    // Reads every saved key of the game from the browser's storage.
    WebSettingsStore();

    std::int32_t GetInt(const std::string& key, std::int32_t default_value) const override;
    std::string GetString(const std::string& key, const std::string& default_value) const override;
    bool HasKey(const std::string& key) const override { return memory_.HasKey(key); }
    void SetInt(const std::string& key, std::int32_t value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteAll() override;

    // False when the storage could not be read at start or the last write was refused.
    bool saving() const { return saving_; }
    // Another tab plays on this save (it holds the browser's lock): this one writes nothing.
    bool held_elsewhere() const override;
    // Saved keys whose values could not be read (they read as missing).
    const std::vector<std::string>& unreadable_keys() const { return unreadable_; }
    void set_on_write_failed(std::function<void()> f) { on_write_failed_ = std::move(f); }

  protected:
    // A batch's writes are held back and land together at its end, through a journal that the next start
    // finishes if the page died half-way.
    void CloseBatch() override;

  private:
    void Store(const std::string& key, const std::string& stored);
    void Written(bool ok);

    platform::MemorySettingsStore memory_;
    bool staged_ = false;
    bool saving_ = true;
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
    // The replay's link goes into the address bar (and, when the browser lets it, the clipboard): the page's
    // address with the replay in its fragment, which no server sees.
    std::string ShareReplay(const std::string& name, const std::string& bytes,
                            const std::string& link) override;

  protected:
    bool Launch(const std::string& url) override;
};

}  // namespace frontends::web
