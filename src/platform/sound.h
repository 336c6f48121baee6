// The sound player: effects over everything, and one music track replaced and started from the beginning.
#pragma once

#include <string>
#include <vector>

namespace platform {

class SoundPlayer {
  public:
    virtual ~SoundPlayer() = default;
    // Plays the clip at a resource path once, over the music and over other effects still sounding.
    virtual void PlayOneShot(const std::string& clip_path) = 0;
    // Makes the clip the current music and starts it from the beginning; the previous music stops.
    virtual void PlayMusic(const std::string& clip_path) = 0;
    // Empties the music: nothing plays until the next PlayMusic.
    virtual void StopMusic() = 0;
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
