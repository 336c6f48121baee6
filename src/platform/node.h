// Scene nodes: a name, an active flag, a parent, ordered children, a local position and scale, and
// components.
//
// A node owns its components and its children. Removal is deferred: Destroy marks the node and the scene
// takes it out at the end of the frame, so that everything still running in this frame sees it as present.
//
// Whether a node is active in the hierarchy is kept on the node and changed when it or an ancestor is shown,
// hidden or moved; its world position and scale are kept until it or an ancestor moves, scales or changes
// parent. Both are answered without climbing the tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"

namespace platform {

class Scene;

class Node : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // The same, written over the name's own text (a name that fits allocates nothing).
    void rename(std::string_view name) { name_.assign(name); }

    // The node's own flag, and whether it and all of its ancestors are active.
    bool active_self() const { return active_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void SetActive(bool active);
    // The player's time (seconds of drawn frames) when the node was last shown after the scene was loaded;
    // far in the past for a node that has been showing since then.
    double shown_at() const { return shown_at_; }

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    // Makes room for `count` children, so that adding them in play allocates nothing.
    void reserve_children(std::size_t count) { children_.reserve(count); }
    Node* child(std::size_t i) const { return children_[i].get(); }
    // Position of this node among its parent's children.
    std::size_t sibling_index() const;
    // The first direct child with that name, or nullptr.
    Node* FindChild(const std::string& name) const;
    // The first node of that name at or under this node, active or not, depth first.
    Node* FindDescendant(const std::string& name);

    // Creates a new, empty child at the end of the children.
    Node& AddChild(std::string name);
    // Adopts a detached subtree as the last child. With keep_world the subtree keeps its world position.
    Node& Adopt(std::unique_ptr<Node> child, bool keep_world = false);
    // Moves this node under another parent, as its last child.
    void SetParent(Node* new_parent, bool keep_world);

    Vec3 local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        Moved();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        Moved();
    }
    Vec3 world_position() const;
    void set_world_position(Vec3 p);
    Vec3 world_scale() const;

    // Components, in the order they were added.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        owned->type_ = component_type::Of<T>();
        AttachComponent(std::move(owned));
        return ref;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    // The first T at or under this node, in hierarchy order (depth first, parents before children).
    // Only active nodes are searched unless include_inactive is set.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        return FindInSubtree<T>(include_inactive);
    }
    // Every T at or under this node, in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
        std::vector<T*> out;
        if (include_inactive || active_in_hierarchy()) CollectInSubtree<T>(out, include_inactive);
        return out;
    }
    // The first T on this node or its ancestors, nearest first.
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    // Marks the node for removal at the end of the frame (or after `delay_seconds` of frame time).
    void Destroy(float delay_seconds = 0.0f);
    bool removal_pending() const { return removal_pending_; }

    // Whether the node hangs under the loaded scene's root.
    bool in_scene() const;

  private:
    friend class Scene;

    void AttachComponent(std::unique_ptr<Component> component);
    std::unique_ptr<Node> Detach();
    // Sets active_in_hierarchy_ from the node's flag and its parent's, and so on down while it changes.
    void UpdateActiveInHierarchy();
    // The node or an ancestor moved: the world places kept at and under it are out of date.
    void Moved() {
        if (world_known_) ForgetWorld();
    }
    void ForgetWorld();

    template <class T>
    T* FindInSubtree(bool include_inactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& c : children_) {
            if (!include_inactive && !c->active_) continue;
            if (auto* t = c->FindInSubtree<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInSubtree(std::vector<T*>& out, bool include_inactive) const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto& c : children_) {
            if (!include_inactive && !c->active_) continue;
            c->CollectInSubtree<T>(out, include_inactive);
        }
    }

    std::string name_;
    bool active_ = true;
    bool active_in_hierarchy_ = true;
    // The world position and scale, kept while world_known_ (an unknown node has no known descendant).
    mutable bool world_known_ = false;
    mutable Vec3 world_position_{};
    mutable Vec3 world_scale_{1, 1, 1};
    double shown_at_ = -1e9;
    bool removal_pending_ = false;
    bool is_root_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_{};
    Vec3 local_scale_{1, 1, 1};
};

}  // namespace platform
