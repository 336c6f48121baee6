/*
 * Keeps a tree of nodes in which active state and world place are stored on each node: changes are
 * pushed down to descendants, while a place is worked out again only when it is next read. A
 * change of parent goes through Detach, which takes the subtree off the scene's lists while it
 * still hangs there, and then Adopt, which links it, refreshes what it keeps and wakes it.
 * Ownership travels between the two as a unique_ptr, and parent pointers are plain back links.
 */
#include "platform/node.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"

namespace platform {

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children and components go first, so that their lifetimes end before this node's does.
    children_.clear();
    // Left to the implicit member destruction, components_ would go before children_, as it is
    // declared later.
    components_.clear();
}

void Node::UpdateActiveInHierarchy() {
    const bool now = active_ && (!parent_ || parent_->active_in_hierarchy_);
    // An unchanged result ends the walk, since descendants depend on this node only through that
    // value.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    for (auto& c : children_) c->UpdateActiveInHierarchy();
}

bool Node::in_scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->is_root_;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    const bool was_active = active_in_hierarchy_;
    active_ = active;
    UpdateActiveInHierarchy();
    if (!in_scene()) return;
    Scene& scene = Engine::Get().scene();
    // Stamped even while an ancestor hides the node; showing that ancestor later stamps only the
    // ancestor.
    if (active && scene.loaded()) shown_at_ = Engine::Get().clock().real_time();
    // A node shown under a hidden ancestor wakes only when that ancestor is shown.
    if (active && active_in_hierarchy_) scene.WakeSubtree(*this);
    if (!active && was_active) scene.UnlistSubtree(*this);
}

std::size_t Node::sibling_index() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

Node* Node::FindChild(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::FindDescendant(const std::string& name) {
    if (name_ == name) return this;
    for (auto& c : children_)
        if (Node* found = c->FindDescendant(name)) return found;
    return nullptr;
}

Node& Node::AddChild(std::string name) {
    return Adopt(std::make_unique<Node>(std::move(name)), false);
}

Node& Node::Adopt(std::unique_ptr<Node> child, bool keep_world) {
    Vec3 world = child->local_position_;  // a detached node's local position is its world position
    Node& ref = *child;
    child->parent_ = this;
    children_.push_back(std::move(child));
    ref.UpdateActiveInHierarchy();
    ref.Moved();
    if (keep_world) ref.set_world_position(world);
    // Waking comes last, once the parent, flags and position are final.
    if (ref.active_in_hierarchy_ && ref.in_scene()) Engine::Get().scene().WakeSubtree(ref);
    return ref;
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) throw std::logic_error("the scene root cannot be detached");
    // What leaves the scene leaves its lists of steps (it may come back elsewhere, in another order).
    if (active_in_hierarchy_ && in_scene()) Engine::Get().scene().UnlistSubtree(*this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Taken out before the erase, which would otherwise destroy this node in the middle of its own
    // method.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    // Without a parent only the node's own flag counts, so a detached node can read as active;
    // callers test in_scene() as well.
    UpdateActiveInHierarchy();
    Moved();
    return owned;
}

void Node::SetParent(Node* new_parent, bool keep_world) {
    if (!new_parent || new_parent == parent_) {
        if (new_parent == parent_ && parent_) {
            // Already there: moving it to the end keeps "last child" promises.
            Vec3 world = world_position();
            Vec3 local = local_position_;
            auto owned = Detach();
            owned->local_position_ = keep_world ? world : local;
            new_parent->Adopt(std::move(owned), keep_world);
        }
        return;
    }
    // Checked before anything is detached, and starting at new_parent itself, so a refused move
    // leaves the tree untouched.
    for (Node* n = new_parent; n; n = n->parent_)
        if (n == this) throw std::logic_error("a node cannot become a child of its own descendant");
    Vec3 world = world_position();
    Vec3 local = local_position_;
    auto owned = Detach();
    // Adopt reads the world position from here. At local x 3 under a parent at 10 with scale 2,
    // world x is 16; under a new parent at 4 with scale 3, local x becomes (16 - 4) / 3 = 4.
    owned->local_position_ = keep_world ? world : local;
    new_parent->Adopt(std::move(owned), keep_world);
}

void Node::ForgetWorld() {
    world_known_ = false;
    for (auto& c : children_)
        if (c->world_known_) c->ForgetWorld();
}

// Worked out in the same order as when nothing was kept, so that a kept place is the same to the last bit.
Vec3 Node::world_position() const {
    if (!world_known_) {
        if (!parent_) {
            world_position_ = local_position_;
            world_scale_ = local_scale_;
        } else {
            world_position_ =
                parent_->world_position() + Vec3::Scale(parent_->world_scale(), local_position_);
            Vec3 s = local_scale_;
            // Multiplied from this node upwards, because float rounding depends on the order.
            for (const Node* n = parent_; n; n = n->parent_) s = Vec3::Scale(s, n->local_scale_);
            world_scale_ = s;
        }
        world_known_ = true;
    }
    return world_position_;
}

void Node::set_world_position(Vec3 p) {
    if (!parent_) {
        set_local_position(p);
        return;
    }
    Vec3 origin = parent_->world_position();
    Vec3 scale = parent_->world_scale();
    Vec3 d = p - origin;
    // On an axis with zero scale every local value lands on the parent's origin, so 0 is stored
    // instead of dividing.
    set_local_position({scale.x != 0 ? d.x / scale.x : 0, scale.y != 0 ? d.y / scale.y : 0,
                        scale.z != 0 ? d.z / scale.z : 0});
}

Vec3 Node::world_scale() const {
    // Called for its side effect: it fills the kept scale too.
    if (!world_known_) world_position();
    return world_scale_;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    component->node_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    Scene& scene = Engine::Get().scene();
    if (scene.loaded() && active_in_hierarchy_ && !ref.created_ && in_scene()) scene.RunCreated(ref);
}

void Node::Destroy(float delay_seconds) {
    Engine::Get().scene().RequestRemoval(*this, delay_seconds);
}

}  // namespace platform
