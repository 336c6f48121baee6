#include "platform/scene.h"

#include <algorithm>

namespace platform {

Scene::Scene() : root_(std::make_unique<Node>("Scene")) {
    root_->is_root_ = true;
}

Scene::~Scene() {
    // Tear down children first so components can still see their nodes while they go.
    root_.reset();
}

Node& Scene::CreateNode(std::string name) {
    return root_->AddChild(std::move(name));
}

void Scene::Load() {
    if (loaded_) return;
    loaded_ = true;
    WakeSubtree(*root_);
}

void Scene::WakeSubtree(Node& node) {
    if (!loaded_ || !node.active_) return;
    // Collect first: a created step may add components or children, which wake themselves.
    std::vector<Component*> pending;
    std::vector<Node*> stack{&node};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_)
            if (!c->created_) pending.push_back(c.get());
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            if ((*it)->active_) stack.push_back(it->get());
    }
    for (Component* c : pending) {
        if (!c->created_) RunCreated(*c);
    }
}

void Scene::RunCreated(Component& component) {
    component.created_ = true;
    component.OnCreated();
    if (component.interface_frames_) interface_components_.emplace_back(&component);
}

void Scene::CollectActiveComponents(Node& node) {
    for (auto& c : node.components_) frame_components_.push_back(c.get());
    for (auto& child : node.children_)
        if (child->active_) CollectActiveComponents(*child);
}

void Scene::CollectAndStart() {
    frame_components_.clear();
    CollectActiveComponents(*root_);
    for (Component* c : frame_components_) {
        if (c->started_ || !c->created_ || !c->node_->active_in_hierarchy()) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
}

void Scene::Frame(float frame_time) {
    ++frame_count_;

    // The set of components stepped in this frame is taken once; nothing is deleted before the frame ends, so
    // the pointers stay valid, but a component may have been hidden by an earlier one.
    CollectAndStart();
    for (Component* c : frame_components_) {
        if (!c->started_ || !c->node_->active_in_hierarchy()) continue;
        c->OnFrame();
    }

    // Delayed calls that fell due. A call may schedule another; that one waits for a later frame.
    due_calls_.clear();
    for (auto& call : calls_) {
        call.remaining -= frame_time;
        if (call.remaining <= 0.0f) due_calls_.push_back(std::move(call));
    }
    std::erase_if(calls_, [](const PendingCall& c) { return c.remaining <= 0.0f || !c.component; });
    for (auto& call : due_calls_) {
        Component* c = call.component.get();
        if (!c) continue;
        if (const auto* operation = c->FindCall(call.name)) (*operation)();
    }

    for (auto& removal : delayed_removals_) {
        removal.remaining -= frame_time;
        if (removal.remaining <= 0.0f && removal.node) marked_.push_back(removal.node);
    }
    std::erase_if(delayed_removals_, [](const PendingRemoval& r) { return r.remaining <= 0.0f || !r.node; });

    RemoveMarked();
}

void Scene::InterfaceFrame(bool start_new) {
    if (start_new) CollectAndStart();
    // Components removed since they asked drop out here; nothing is deleted before RemoveMarked, so the ones
    // left stay valid through the loop. An interface step may create another taker: index, not iterator.
    std::erase_if(interface_components_, [](const Ref<Component>& c) { return !c; });
    for (std::size_t i = 0; i < interface_components_.size(); ++i) {
        Component* c = interface_components_[i].get();
        if (!c || !c->started_ || !c->node_->active_in_hierarchy()) continue;
        c->OnInterfaceFrame();
    }
    RemoveMarked();
}

void Scene::RequestRemoval(Node& node, float delay_seconds) {
    if (&node == root_.get()) return;
    if (delay_seconds > 0.0f) {
        delayed_removals_.push_back({Ref<Node>(&node), delay_seconds});
        return;
    }
    if (node.removal_pending_) return;
    node.removal_pending_ = true;
    marked_.push_back(Ref<Node>(&node));
}

void Scene::ScheduleCall(Component& component, std::string name, float delay_seconds) {
    calls_.push_back({Ref<Component>(&component), std::move(name), delay_seconds});
}

void Scene::CancelCalls(const Component& component, const std::string& name) {
    std::erase_if(calls_,
                  [&](const PendingCall& c) { return c.component.get() == &component && c.name == name; });
}

void Scene::RemoveMarked() {
    // Removal hooks may mark more nodes; keep going until nothing is left.
    while (!marked_.empty()) {
        removing_.swap(marked_);
        marked_.clear();
        for (auto& ref : removing_) {
            Node* node = ref.get();
            if (!node) continue;  // already gone with an ancestor
            std::vector<Component*> components;
            node->CollectInSubtree<Component>(components, true);
            for (Component* c : components) c->OnRemoved();
            if (node->parent_) node->Detach();  // the unique_ptr returned here deletes the subtree
        }
        removing_.clear();
    }
}

std::size_t Scene::CountNodes() const {
    std::size_t count = 0;
    std::vector<const Node*> stack{root_.get()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        ++count;
        for (auto& c : n->children()) stack.push_back(c.get());
    }
    return count;
}

}  // namespace platform
