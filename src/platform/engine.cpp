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

}  // namespace platform
