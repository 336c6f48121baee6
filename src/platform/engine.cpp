#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

Engine* Engine::current_ = nullptr;

Engine::Engine(EngineServices services) : services_(std::move(services)) {
    if (!services_.resources) services_.resources = std::make_unique<FileResources>(".");
    if (!services_.settings) services_.settings = std::make_unique<MemorySettingsStore>();
    if (!services_.sound) services_.sound = std::make_unique<RecordingSoundPlayer>();
    if (!services_.device) services_.device = std::make_unique<Device>();
    previous_ = current_;
    current_ = this;
    scene_ = std::make_unique<Scene>();
}

Engine::~Engine() {
    // The scene goes first, while this engine is still current for the components that are torn down.
    scene_.reset();
    current_ = previous_;
}

Engine& Engine::Get() {
    if (!current_) throw std::logic_error("no engine: make a platform::Engine before using the scene");
    return *current_;
}

int Engine::FixedStepsIn(float frame_time) {
    // A display's frames come a little early or late; within this much of a step boundary a frame counts as
    // reaching it, so a 60 Hz display runs one step a frame rather than now none, now two.
    constexpr double kLeeway = 0.25;
    // After a stall, the game does not race to catch up: a quarter of a second at most.
    constexpr double kMostCarried = 0.25;
    carried_ = std::min(carried_ + frame_time, kMostCarried);
    double step = game_step_;
    int steps = static_cast<int>(std::floor(carried_ / step + kLeeway));
    if (steps < 0) steps = 0;
    carried_ -= steps * step;
    return steps;
}

void Engine::Tick(float frame_time) {
    int steps = pace_.StepsThisFrame();
    float step_time = frame_time;
    if (game_step_ > 0.0f) {
        if (steps == 0) {
            carried_ = 0.0;  // a pause does not bank time
        } else {
            steps *= FixedStepsIn(frame_time);
            step_time = game_step_;
        }
    }
    for (int step = 0; step < steps; ++step) {
        Frame(step_time);
        if (services_.device->quit_requested()) return;
    }
    clock_.AdvanceReal(frame_time);
    // While paused, components shown by a touch still get their first-frame step, so that a menu opened from
    // a paused game is whole.
    scene_->InterfaceFrame(steps == 0);
}

}  // namespace platform
