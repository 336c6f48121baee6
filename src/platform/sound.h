// The sound player: effects over everything, and one music track replaced and started from the beginning.
#pragma once

#include <string>
#include <vector>

namespace platform {

class SettingsStore;

// The player's volumes for music and effects, and a mute switch, kept in the settings store under keys of
// their own (not progress).
struct AudioLevels {
    static constexpr const char* kMusicVolume = "audio.musicVolume";
    static constexpr const char* kEffectVolume = "audio.effectVolume";
    static constexpr const char* kMuted = "audio.muted";
    static constexpr int kStep = 10;

    int music = 70;     // percent
    int effects = 100;  // percent
    bool muted = false;

    // Values out of 0 to 100 in the store are brought back into it.
    static AudioLevels Load(const SettingsStore& store);
    void Save(SettingsStore& store) const;
    // What the player sees after a change: "음악 70% · 효과음 100%", or "소리 끔" while muted.
    std::string Describe() const;
    // The gain of each, from 0 to 1 (0 while muted).
    float music_gain() const { return muted ? 0.0f : static_cast<float>(music) / 100.0f; }
    float effects_gain() const { return muted ? 0.0f : static_cast<float>(effects) / 100.0f; }

    friend bool operator==(const AudioLevels&, const AudioLevels&) = default;
};

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the clip at a resource path once, over the music and over other effects still sounding.
    virtual void PlayOneShot(const std::string& clip_path) = 0;
    // Makes the clip the current music and starts it from the beginning; the previous music stops.
    virtual void PlayMusic(const std::string& clip_path) = 0;
    // Empties the music: nothing plays until the next PlayMusic.
    virtual void StopMusic() = 0;

    // The volumes now in force; a front end's player applies them to what sounds and what is played next.
    const AudioLevels& levels() const { return levels_; }
    virtual void SetLevels(const AudioLevels& levels) { levels_ = levels; }

  private:
    AudioLevels levels_;
};

// Records what would have sounded: the headless front end's player, read by tests and the tool.
class RecordingSoundPlayer : public SoundPlayer {
  public:
    struct Played {
        enum Kind { Effect, Music, Stop } kind;
        std::string clip_path;
    };
    void PlayOneShot(const std::string& clip_path) override {
        played_.push_back({Played::Effect, clip_path});
    }
    void PlayMusic(const std::string& clip_path) override {
        played_.push_back({Played::Music, clip_path});
        music_ = clip_path;
    }
    void StopMusic() override {
        played_.push_back({Played::Stop, ""});
        music_.clear();
    }
    const std::vector<Played>& played() const { return played_; }
    const std::string& music() const { return music_; }
    void Clear() { played_.clear(); }

  private:
    std::vector<Played> played_;
    std::string music_;
};

}  // namespace platform
