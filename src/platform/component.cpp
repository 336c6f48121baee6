/*
 * Numbers component classes and passes named, delayed calls to the current engine's scene.
 */
#include "platform/component.h"

#include "platform/engine.h"

namespace platform {

std::uint16_t component_type::Next() {
    static std::uint16_t last = 0;
    // Starts at 1, as 0 means not known; classes past the table share 512.
    return last < kCount ? ++last : kCount;
}

void Component::Invoke(const std::string& name, float delay_seconds) {
    Engine::Get().scene().ScheduleCall(*this, name, delay_seconds);
}

void Component::CancelInvoke(const std::string& name) {
    Engine::Get().scene().CancelCalls(*this, name);
}

const std::function<void()>* Component::FindCall(const std::string& name) const {
    // A name defined twice finds its first operation.
    for (auto& [call_name, operation] : calls_)
        if (call_name == name) return &operation;
    return nullptr;
}

}  // namespace platform
