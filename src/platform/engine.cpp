#include "platform/engine.h"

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

void Engine::Tick(float frame_time) {
    const int steps = pace_.StepsThisFrame();
    for (int step = 0; step < steps; ++step) {
        Frame(frame_time);
        if (services_.device->quit_requested()) return;
    }
    clock_.AdvanceReal(frame_time);
    // While paused, components shown by a touch still get their first-frame step, so that a menu opened from
    // a paused game is whole.
    scene_->InterfaceFrame(steps == 0);
}

}  // namespace platform
