// The one scene: the root of every node, the frame steps of the components, deferred removal and delayed
// calls.
//
// One frame, in order: first-frame steps of components that have none yet, per-frame steps of active
// components (hierarchy order), delayed calls and delayed removals that fell due, then the removals marked in
// this frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"

namespace platform {

class Scene {
  public:
    Scene();
    ~Scene();

    Node& root() { return *root_; }

    // A new, empty node under the root, named `name`.
    Node& CreateNode(std::string name);
    // Runs the created step of every component that is active in the tree, in hierarchy order. Called once
    // the scene has been built; from then on components are created as soon as they become active in the
    // scene.
    void Load();
    bool loaded() const { return loaded_; }

    void Frame(float frame_time);
    // The interface step of every active component that takes it (in the order they were created), then the
    // removals it marked. With `start_new`, components
    // that have had no first-frame step get it first (the game's own steps do that while it runs).
    void InterfaceFrame(bool start_new);
    std::uint64_t frame_count() const { return frame_count_; }

    void RequestRemoval(Node& node, float delay_seconds);
    void ScheduleCall(Component& component, std::string name, float delay_seconds);
    void CancelCalls(const Component& component, const std::string& name);

    // Runs the created step of each not yet created component at or under `node` that is active in the loaded
    // scene. Nodes call it when they are shown or attached.
    void WakeSubtree(Node& node);
    // The created step of one component that has had none (a node runs it for a component added to it while
    // it is shown).
    void RunCreated(Component& component);

    // Total number of nodes in the scene (for tests and benchmarks).
    std::size_t CountNodes() const;

  private:
    struct PendingCall {
        Ref<Component> component;
        std::string name;
        float remaining;
    };
    struct PendingRemoval {
        Ref<Node> node;
        float remaining;
    };

    void CollectActiveComponents(Node& node);
    // Takes this frame's active components (frame_components_) and runs the first-frame step of those that
    // have had none.
    void CollectAndStart();
    void RemoveMarked();

    std::unique_ptr<Node> root_;
    bool loaded_ = false;
    std::uint64_t frame_count_ = 0;
    std::vector<Component*> frame_components_;          // reused every frame
    std::vector<Ref<Component>> interface_components_;  // those that take interface steps, in creation order
    std::vector<PendingCall> calls_;
    std::vector<PendingCall> due_calls_;  // reused every frame
    std::vector<PendingRemoval> delayed_removals_;
    std::vector<Ref<Node>> marked_;
    std::vector<Ref<Node>> removing_;  // reused every frame
};

}  // namespace platform
