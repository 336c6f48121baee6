// The base of everything that gives a scene object behaviour.
//
// A component has three steps that the scene calls: created (when its object first becomes active in a loaded
// scene), first frame (before its first per-frame step) and every frame (while its object is active in the
// hierarchy). A component under a hidden object is created, and does its first-frame step, only when that
// object is first shown.
//
// The scene keeps the components that take a frame step in a list of their own, changed when one is created,
// shown, hidden or removed, so that a frame visits only what works. A component that keeps the default frame
// step (which does nothing) leaves that list after its first frame and is never visited again.
//
// A fourth step, the interface step, runs once per drawn frame on the player's time, also while the game is
// paused and only once at any battle speed: for what the player handles outside the game's time (menus,
// pause, the back key).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace platform {

class Node;
class Component;

// The number of a component's own class, given to each class the first time one of it is added to a node, so
// that a lookup by class answers from a small table instead of a dynamic_cast.
namespace component_type {
inline constexpr std::uint16_t kCount = 512;  // classes beyond this are looked up with dynamic_cast
std::uint16_t Next();
template <class T>
std::uint16_t Of() {
    static const std::uint16_t number = Next();
    return number;
}
}  // namespace component_type

class Component : public Object {
  public:
    ~Component() override = default;

    Node& node() const { return *node_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Runs the operation registered under `name` after `delay_seconds` of frame time. The call is dropped if
    // the component is removed first.
    void Invoke(const std::string& name, float delay_seconds);
    // Drops the calls of that name still waiting for this component.
    void CancelInvoke(const std::string& name);

  protected:
    virtual void OnCreated() {}
    virtual void OnFirstFrame() {}
    // A component without a frame step of its own says so here, and the scene stops visiting it.
    virtual void OnFrame() { no_frame_step_ = true; }
    // The interface step runs on the player's time, also while the game is paused. Only components that ask
    // for it in their created step (TakeInterfaceFrames) get it, so that a frame does not walk the whole
    // scene twice.
    virtual void OnInterfaceFrame() {}
    void TakeInterfaceFrames() { interface_frames_ = true; }
    // Called just before the component's object is removed at the end of a frame.
    virtual void OnRemoved() {}

    // Registers an operation that Invoke can run by name.
    void DefineCall(std::string name, std::function<void()> operation) {
        calls_.emplace_back(std::move(name), std::move(operation));
    }

  private:
    friend class Node;
    friend class Scene;
    template <class T>
    friend T* ComponentAs(Component* component);

    const std::function<void()>* FindCall(const std::string& name) const;

    Node* node_ = nullptr;
    std::uint16_t type_ = 0;  // component_type::Of<its class>, 0 when not known
    bool created_ = false;
    bool started_ = false;
    bool interface_frames_ = false;
    bool no_frame_step_ = false;  // its frame step is the default one
    bool in_frame_list_ = false;  // in the scene's list of frame steps
    bool in_start_list_ = false;  // in the scene's list of those waiting for their first frame
    std::vector<std::pair<std::string, std::function<void()>>> calls_;
};

// The component as a T, or nullptr when it is not one. The answer for each class of component is found once
// (with a dynamic_cast) and then read from a table.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) {
        return component;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(component);
    } else {
        static std::array<std::int8_t, component_type::kCount> known{};  // 0 not asked, 1 a T, -1 not a T
        const std::uint16_t type = component->type_;
        if (type == 0 || type >= component_type::kCount) return dynamic_cast<T*>(component);
        std::int8_t& answer = known[type];
        if (answer == 0) answer = dynamic_cast<T*>(component) ? 1 : -1;
        return answer > 0 ? static_cast<T*>(component) : nullptr;
    }
}

}  // namespace platform
