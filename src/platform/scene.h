// The one scene: the root of every node, the frame steps of the components, deferred removal and delayed
// calls.
//
// One frame, in order: first-frame steps of components that have none yet, per-frame steps of active
// components (hierarchy order), delayed calls and delayed removals that fell due, then the removals marked in
// this frame. The steps of a frame go to the components that were active when it began; one shown, added or
// moved during the frame takes its steps from the next frame on, one hidden misses the rest of this one.
//
// The scene keeps the components that have a step to take in lists, in hierarchy order, changed when a
// component is created, shown, hidden, moved or removed; a frame walks only those lists, never the tree.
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
    // Takes the components at and under a node that is being hidden or taken out of the scene off the lists
    // of steps.
    void UnlistSubtree(Node& node);

    // Total number of nodes in the scene (for tests and benchmarks).
    std::size_t CountNodes() const;

    // How much larger than their own size the body texts and the buttons' labels are drawn: the player's
    // text size (1, 1.25 or 1.5). A front end draws such a text as large as this asks while its box holds it,
    // and smaller where it would not fit, never below its own size.
    float text_scale() const { return text_scale_; }
    void set_text_scale(float scale) { text_scale_ = scale; }

  private:
    float text_scale_ = 1.0f;
    struct PendingCall {
        Ref<Component> component;
        std::string name;
        float remaining;
    };
    struct PendingRemoval {
        Ref<Node> node;
        float remaining;
    };

    // Puts a created component of a node active in the scene on the lists it belongs to.
    void List(Component& component);
    // Whether `a` comes before `b` in hierarchy order (depth first, a node's components before its
    // children's).
    static bool Before(const Component* a, const Component* b);
    // Takes this frame's frame steps (frame_components_) and runs the first-frame step of those that have had
    // none.
    void CollectAndStart();
    void RemoveMarked();

    std::unique_ptr<Node> root_;
    bool loaded_ = false;
    std::uint64_t frame_count_ = 0;
    std::vector<Component*> stepping_;          // those with a frame step, in hierarchy order
    std::vector<Component*> starting_;          // those waiting for their first-frame step
    std::vector<Component*> frame_components_;  // this frame's frame steps, reused every frame
    std::vector<Component*> starting_now_;      // this frame's first-frame steps, reused every frame
    std::vector<Node*> walk_;                   // reused by WakeSubtree and UnlistSubtree
    std::vector<Component*> waking_;            // WakeSubtree's components to create (nested calls stack up)
    std::vector<Ref<Component>> interface_components_;  // those that take interface steps, in creation order
    std::vector<PendingCall> calls_;
    std::vector<PendingCall> due_calls_;  // reused every frame
    std::vector<PendingRemoval> delayed_removals_;
    std::vector<Ref<Node>> marked_;
    std::vector<Ref<Node>> removing_;             // reused every frame
    std::vector<Component*> removed_components_;  // reused every frame
};

}  // namespace platform
