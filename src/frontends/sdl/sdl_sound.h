// Sound through SDL2_mixer: effects on free channels over each other and over the music; one music track,
// replaced and started from the beginning. The combat track loops, the others play once. Clips are loaded on
// first use and kept. Without an audio device the game is silent.
//
// Volumes for music and effects, and a mute switch, are the player's: the keys M, [ ], - and = change them
// and they are kept in the settings store.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/sound.h"

namespace frontends {

// The player's volumes, with the desktop's volume keys.
struct AudioLevels : platform::AudioLevels {
    AudioLevels() = default;
    AudioLevels(const platform::AudioLevels& levels) : platform::AudioLevels(levels) {}
    AudioLevels(int musicVolume, int effectsVolume, bool mute)
        : platform::AudioLevels{musicVolume, effectsVolume, mute} {}
    static AudioLevels Load(const platform::SettingsStore& store) {
        return platform::AudioLevels::Load(store);
    }
    // Applies a volume key (M, [, ], -, =); returns false, changing nothing, for any other key.
    bool ApplyKey(SDL_Keycode key);
};

class SdlSoundPlayer : public platform::SoundPlayer {
  public:
    // Opens the audio device; when that fails the player stays silent and `error()` says why.
    explicit SdlSoundPlayer(const platform::Resources& resources);
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    bool available() const { return open_; }
    const std::string& error() const { return error_; }
    // What the audio libraries wrote on the terminal while the device was opened (shown with --verbose).
    const std::string& library_output() const { return library_output_; }

    void SetLevels(const platform::AudioLevels& levels) override;

    void PlayOneShot(const std::string& clip_path) override;
    void PlayMusic(const std::string& clip_path) override;
    void StopMusic() override;

    // The path of the music last asked for (empty after StopMusic or a missing clip), and whether it loops.
    const std::string& music() const { return music_path_; }
    bool music_loops() const { return music_loops_; }

  private:
    bool OpenDevice();
    Mix_Chunk* Effect(const std::string& clip_path);
    Mix_Music* Music(const std::string& clip_path);

    const platform::Resources& resources_;
    bool open_ = false;
    std::string error_;
    std::string library_output_;
    std::unordered_map<std::string, Mix_Chunk*> effects_;  // nullptr kept for missing clips
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::string music_path_;
    bool music_loops_ = false;
};

// Whether the music at this path repeats: the combat track does, victory and the others play once.
bool MusicLoops(const std::string& clip_path);

}  // namespace frontends
