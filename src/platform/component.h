// The base of everything that gives a scene object behaviour.
//
// A component has three steps that the scene calls: created (when its object first becomes active in a loaded
// scene), first frame (before its first per-frame step) and every frame (while its object is active in the
// hierarchy). A component under a hidden object is created, and does its first-frame step, only when that
// object is first shown.
//
// A fourth step, the interface step, runs once per drawn frame on the player's time, also while the game is
// paused and only once at any battle speed: for what the player handles outside the game's time (menus,
// pause, the back key).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace platform {

class Node;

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
    virtual void OnFrame() {}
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

    const std::function<void()>* FindCall(const std::string& name) const;

    Node* node_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool interface_frames_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> calls_;
};

}  // namespace platform
