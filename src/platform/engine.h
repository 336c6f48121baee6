// The engine: the scene and the services that the game sees. One engine is current at a time; front ends and
// tests make one, install the services they want and drive its frames.
#pragma once

#include <memory>

#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/pace.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/sound.h"
#include "platform/templates.h"
#include "platform/widgets.h"

namespace platform {

struct EngineServices {
    std::unique_ptr<Resources> resources;     // default: files under the working folder
    std::unique_ptr<SettingsStore> settings;  // default: kept in memory
    std::unique_ptr<SoundPlayer> sound;       // default: records what would play
    std::unique_ptr<Device> device;           // default: records what was asked
};

class Engine {
  public:
    explicit Engine(EngineServices services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine: the most recently made one that is still alive.
    static Engine& Get();
    static bool Exists() { return current_ != nullptr; }

    Scene& scene() { return *scene_; }
    Camera& camera() { return camera_; }
    Clock& clock() { return clock_; }
    Pace& pace() { return pace_; }
    Random& random() { return random_; }
    Templates& templates() { return templates_; }
    Log& log() { return log_; }
    Resources& resources() { return *services_.resources; }
    SettingsStore& settings() { return *services_.settings; }
    SoundPlayer& sound() { return *services_.sound; }
    Device& device() { return *services_.device; }
    Language& language() { return language_; }

    // Swaps the settings store (the desktop opens its save after parsing its flags).
    void set_settings(std::unique_ptr<SettingsStore> settings) { services_.settings = std::move(settings); }
    // Puts another store in its place and gives back the one it held (a replay is watched on a store of its
    // own, so that nothing it plays is saved).
    std::unique_ptr<SettingsStore> swap_settings(std::unique_ptr<SettingsStore> settings) {
        std::swap(services_.settings, settings);
        return settings;
    }

    // One step of the game of `frame_time` seconds.
    void Frame(float frame_time) {
        clock_.Advance(frame_time);
        scene_->Frame(frame_time);
    }

    // One drawn frame, as the front ends run it: as many game steps of `frame_time` as the pace asks for
    // (none while paused, up to three at the highest battle speed), then the interface step, which runs on
    // the player's time. A quit asked for in a step ends the frame there.
    void Tick(float frame_time);

    // A fixed game step for front ends whose frames come at the display's pace: each drawn frame then runs
    // as many steps of `seconds` as the time it measured holds (what is left over carries to the next frame),
    // so a combat plays the same steps whatever the display and can be replayed step by step. 0 (the default,
    // the headless front end and fixed frame times) runs one step of the drawn frame's own time.
    static constexpr float kDisplayGameStep = 1.0f / 60.0f;
    void set_game_step(float seconds) {
        game_step_ = seconds;
        carried_ = 0.0;
    }
    float game_step() const { return game_step_; }

  private:
    // Game steps of `game_step_` that the frame time holds, the rest carried to the next frame.
    int FixedStepsIn(float frame_time);

    float game_step_ = 0.0f;
    double carried_ = 0.0;
    static Engine* current_;
    Engine* previous_ = nullptr;
    EngineServices services_;
    Camera camera_;
    Clock clock_;
    Pace pace_;
    Random random_;
    Templates templates_;
    Log log_;
    Language language_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace platform
