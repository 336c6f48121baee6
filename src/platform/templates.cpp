/*
 * Runs the builder registered for a path and returns the new tree detached (Build) or hands its
 * ownership to a parent or the scene root (both Instantiate overloads). A path with no builder
 * throws before anything is built.
 */
#include "platform/templates.h"

#include <stdexcept>

#include "platform/engine.h"

namespace platform {

Node& Templates::Instantiate(const std::string& path, Node* parent, bool keep_world) {
    auto it = builders_.find(path);
    if (it == builders_.end()) throw std::runtime_error("missing object template \"" + path + "\"");
    std::unique_ptr<Node> copy = it->second();
    copy->set_name(copy->name() + "(Clone)");
    Node& under = parent ? *parent : Engine::Get().scene().root();
    return under.Adopt(std::move(copy), keep_world);
}

std::unique_ptr<Node> Templates::Build(const std::string& path) const {
    auto it = builders_.find(path);
    if (it == builders_.end()) throw std::runtime_error("missing object template \"" + path + "\"");
    return it->second();
}

Node& Templates::Instantiate(const std::string& path, Vec3 world_position, Node* parent) {
    auto it = builders_.find(path);
    if (it == builders_.end()) throw std::runtime_error("missing object template \"" + path + "\"");
    std::unique_ptr<Node> copy = it->second();
    copy->set_name(copy->name() + "(Clone)");
    // Set while the copy is still detached, so this local position is also its world position,
    // which the adoption with keep_world then preserves under the parent.
    copy->set_local_position(world_position);
    Node& under = parent ? *parent : Engine::Get().scene().root();
    return under.Adopt(std::move(copy), true);
}

}  // namespace platform
