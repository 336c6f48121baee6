#include "platform/scene.h"

#include <algorithm>

namespace platform {

Scene::Scene() : root_(std::make_unique<Node>("Scene")) {
    root_->is_root_ = true;
    // Room for what a busy frame holds, made now and not in the frames that first need it.
    for (auto* list :
         {&stepping_, &starting_, &frame_components_, &starting_now_, &waking_, &removed_components_})
        list->reserve(256);
    walk_.reserve(64);
    calls_.reserve(64);
    due_calls_.reserve(64);
    delayed_removals_.reserve(256);
    marked_.reserve(64);
    removing_.reserve(64);
}

Scene::~Scene() {
    stepping_.clear();
    starting_.clear();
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
    // Collect first: a created step may add components or children, which wake themselves, or show other
    // nodes, which wake them in a nested call (stacked after this call's components).
    const std::size_t first = waking_.size();
    walk_.clear();
    walk_.push_back(&node);
    while (!walk_.empty()) {
        Node* n = walk_.back();
        walk_.pop_back();
        for (auto& c : n->components_) {
            if (c->created_)
                List(*c);
            else
                waking_.push_back(c.get());
        }
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
            if ((*it)->active_) walk_.push_back(it->get());
    }
    const std::size_t end = waking_.size();
    for (std::size_t i = first; i < end; ++i) {
        Component* c = waking_[i];
        if (!c->created_) RunCreated(*c);
    }
    waking_.resize(first);
}

void Scene::RunCreated(Component& component) {
    component.created_ = true;
    component.OnCreated();
    if (component.interface_frames_) interface_components_.emplace_back(&component);
    // Its created step may have hidden it, or taken it out of the scene.
    if (component.node_->active_in_hierarchy_ && component.node_->in_scene()) List(component);
}

void Scene::List(Component& c) {
    if (!c.started_ && !c.in_start_list_) {
        c.in_start_list_ = true;
        starting_.push_back(&c);
    }
    if (!c.no_frame_step_ && !c.in_frame_list_) {
        c.in_frame_list_ = true;
        stepping_.insert(std::upper_bound(stepping_.begin(), stepping_.end(), &c, Before), &c);
    }
}

void Scene::UnlistSubtree(Node& node) {
    bool any = false;
    walk_.clear();
    walk_.push_back(&node);
    while (!walk_.empty()) {
        Node* n = walk_.back();
        walk_.pop_back();
        for (auto& c : n->components_) {
            any = any || c->in_frame_list_ || c->in_start_list_;
            c->in_frame_list_ = false;
            c->in_start_list_ = false;
        }
        // A hidden child's components were taken off when it was hidden.
        for (auto& child : n->children_)
            if (child->active_) walk_.push_back(child.get());
    }
    if (!any) return;
    std::erase_if(stepping_, [](const Component* c) { return !c->in_frame_list_; });
    std::erase_if(starting_, [](const Component* c) { return !c->in_start_list_; });
}

namespace {

int Depth(const Node* n) {
    int depth = 0;
    for (; n->parent(); n = n->parent()) ++depth;
    return depth;
}

}  // namespace

bool Scene::Before(const Component* a, const Component* b) {
    // A sort may hold a component against itself: it never comes before itself (else the sort runs past the
    // ends of its list).
    if (a == b) return false;
    const Node* x = a->node_;
    const Node* y = b->node_;
    if (x == y) {
        for (auto& c : x->components_) {
            if (c.get() == a) return true;
            if (c.get() == b) return false;
        }
        return false;
    }
    int dx = Depth(x);
    int dy = Depth(y);
    // A node's own components come before those of everything under it.
    for (; dx > dy; --dx) {
        x = x->parent_;
        if (x == y) return false;
    }
    for (; dy > dx; --dy) {
        y = y->parent_;
        if (y == x) return true;
    }
    while (x->parent_ != y->parent_) {
        x = x->parent_;
        y = y->parent_;
    }
    for (auto& child : x->parent_->children_) {
        if (child.get() == x) return true;
        if (child.get() == y) return false;
    }
    return false;
}

void Scene::CollectAndStart() {
    // The frame steps of this frame are those listed now: one listed by a first-frame step waits a frame.
    frame_components_.assign(stepping_.begin(), stepping_.end());
    if (starting_.empty()) return;
    starting_now_.swap(starting_);
    starting_.clear();
    for (Component* c : starting_now_) c->in_start_list_ = false;
    // First-frame steps in hierarchy order, as the frame steps.
    std::sort(starting_now_.begin(), starting_now_.end(), Before);
    for (Component* c : starting_now_) {
        // An earlier first-frame step may have hidden it (it waits to be shown again) or started it.
        if (c->started_ || !c->created_) continue;
        if (!c->node_->active_in_hierarchy_) continue;
        c->started_ = true;
        c->OnFirstFrame();
    }
    starting_now_.clear();
}

void Scene::Frame(float frame_time) {
    ++frame_count_;

    // The set of components stepped in this frame is taken once; nothing is deleted before the frame ends, so
    // the pointers stay valid, but a component may have been hidden by an earlier one.
    CollectAndStart();
    bool idle_found = false;
    for (Component* c : frame_components_) {
        if (!c->started_ || !c->node_->active_in_hierarchy_) continue;
        c->OnFrame();
        idle_found = idle_found || c->no_frame_step_;
    }
    // Those whose frame step turned out to be the default one are not visited again.
    if (idle_found) {
        for (Component* c : stepping_)
            if (c->no_frame_step_) c->in_frame_list_ = false;
        std::erase_if(stepping_, [](const Component* c) { return !c->in_frame_list_; });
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
        if (!c || !c->started_ || !c->node_->active_in_hierarchy_) continue;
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
            removed_components_.clear();
            node->CollectInSubtree<Component>(removed_components_, true);
            for (Component* c : removed_components_) c->OnRemoved();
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
