// Object templates by resource path ("Prefab/Fighter"), built by functions of the scene code.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace platform {

class Templates {
  public:
    // Builds a fresh, detached copy of the template's object tree.
    using Builder = std::function<std::unique_ptr<Node>()>;

    void Register(const std::string& path, Builder builder) { builders_[path] = std::move(builder); }
    bool Has(const std::string& path) const { return builders_.contains(path); }
    // The registered resource paths, in order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (auto& [path, builder] : builders_) paths.push_back(path);
        return paths;
    }
    // A detached copy of the template that is not put into the scene (its components are not created), for
    // looking at what the template holds.
    std::unique_ptr<Node> Build(const std::string& path) const;

    // A copy of the template, named with the suffix "(Clone)", made the last child of `parent` (the scene
    // root when null). With keep_world the copy keeps the template's position as its world position,
    // otherwise as its local position. A missing template is a programming fault: it throws with the path in
    // the message.
    Node& Instantiate(const std::string& path, Node* parent = nullptr, bool keep_world = false);
    // The same, placed at a world position.
    Node& Instantiate(const std::string& path, Vec3 world_position, Node* parent);

  private:
    std::map<std::string, Builder> builders_;
};

}  // namespace platform
