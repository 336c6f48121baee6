/*
 * Keeps the tree of nodes: ownership runs down through the children, while a plain parent pointer
 * leads back up for world positions, scales and active checks. To change parents, SetParent takes
 * the node out with Detach and hands it to Adopt. SetActive and Adopt pass a subtree that is now
 * active in the scene to the scene's WakeSubtree, which needs a current Engine.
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
    // By now the child nodes are gone, so a component's destructor cannot reach them through this
    // node.
    components_.clear();
}

bool Node::active_in_hierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

bool Node::in_scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->is_root_;
}

void Node::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Stamped even under a hidden ancestor; a node shown while detached or before the load keeps
    // its old time.
    if (active && in_scene() && Engine::Get().scene().loaded()) shown_at_ = Engine::Get().clock().real_time();
    // A node shown under a hidden ancestor wakes only when that ancestor is shown.
    if (active && in_scene() && active_in_hierarchy()) Engine::Get().scene().WakeSubtree(*this);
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
    // Needs parent_ set above, since the new local position is worked out from the parent's place
    // and scale.
    if (keep_world) ref.set_world_position(world);
    if (ref.in_scene() && ref.active_in_hierarchy()) Engine::Get().scene().WakeSubtree(ref);
    return ref;
}

std::unique_ptr<Node> Node::Detach() {
    if (!parent_) throw std::logic_error("the scene root cannot be detached");
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    // Ownership is taken out of the slot first; erasing a slot that still held it would delete
    // this node.
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return owned;
}

void Node::SetParent(Node* new_parent, bool keep_world) {
    if (!new_parent || new_parent == parent_) {
        if (new_parent == parent_ && parent_) {
            // Already there: moving it to the end keeps "last child" promises.
            Vec3 world = world_position();
            auto owned = Detach();
            // Goes straight into the list without Adopt, so a mere reorder does not wake the
            // subtree again.
            new_parent->children_.push_back(std::move(owned));
            parent_ = new_parent;
            if (keep_world) set_world_position(world);
        }
        return;
    }
    // The walk starts at new_parent itself, so making a node its own parent throws too. Nothing
    // has been moved yet at that point.
    for (Node* n = new_parent; n; n = n->parent_)
        if (n == this) throw std::logic_error("a node cannot become a child of its own descendant");
    Vec3 world = world_position();
    Vec3 local = local_position_;
    auto owned = Detach();
    // Adopt reads the local position as the world position, so that is stored here when the place
    // is to be kept.
    owned->local_position_ = keep_world ? world : local;
    new_parent->Adopt(std::move(owned), keep_world);
}

Vec3 Node::world_position() const {
    if (!parent_) return local_position_;
    return parent_->world_position() + Vec3::Scale(parent_->world_scale(), local_position_);
}

void Node::set_world_position(Vec3 p) {
    if (!parent_) {
        local_position_ = p;
        return;
    }
    Vec3 origin = parent_->world_position();
    Vec3 scale = parent_->world_scale();
    Vec3 d = p - origin;
    // Undoes world_position: with the parent at x 10 and scale 2, a world x of 16 gives (16 - 10)
    // / 2 = 3. A zero scale gives 0 on that axis instead of dividing by zero.
    local_position_ = {scale.x != 0 ? d.x / scale.x : 0, scale.y != 0 ? d.y / scale.y : 0,
                       scale.z != 0 ? d.z / scale.z : 0};
}

Vec3 Node::world_scale() const {
    Vec3 s = local_scale_;
    for (const Node* n = parent_; n; n = n->parent_) s = Vec3::Scale(s, n->local_scale_);
    return s;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    component->node_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    Scene& scene = Engine::Get().scene();
    if (scene.loaded() && in_scene() && active_in_hierarchy() && !ref.created_) scene.RunCreated(ref);
}

void Node::Destroy(float delay_seconds) {
    Engine::Get().scene().RequestRemoval(*this, delay_seconds);
}

}  // namespace platform
