// Object templates by resource path ("Prefab/Fighter"), built by functions of the scene code.
//
// A template that is made again and again in play (an action, an effect) can have copies kept ready: they are
// built ahead, when the scene is built and whenever Refill is called (between combats), and Instantiate hands
// them out without building anything, so that making one in a frame allocates nothing. A copy handed out is
// an object like any other; when it is removed it is gone, and a reference to it reads as empty.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace platform {

class Templates {
  public:
    // Builds a fresh, detached copy of the template's object tree.
    using Builder = std::function<std::unique_ptr<Node>()>;

    void Register(const std::string& path, Builder builder) { builders_[path].build = std::move(builder); }
    bool Has(std::string_view path) const { return builders_.find(path) != builders_.end(); }
    // The registered resource paths, in order.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (auto& [path, entry] : builders_) paths.push_back(path);
        return paths;
    }
    // A detached copy of the template that is not put into the scene (its components are not created), for
    // looking at what the template holds.
    std::unique_ptr<Node> Build(std::string_view path) const;

    // A copy of the template, named with the suffix "(Clone)", made the last child of `parent` (the scene
    // root when null). With keep_world the copy keeps the template's position as its world position,
    // otherwise as its local position. A missing template is a programming fault: it throws with the path in
    // the message.
    Node& Instantiate(std::string_view path, Node* parent = nullptr, bool keep_world = false);
    // The same, placed at a world position.
    Node& Instantiate(std::string_view path, Vec3 world_position, Node* parent);

    // Keeps `count` copies of a registered template ready (built now).
    void Keep(std::string_view path, std::size_t count);
    // Builds the kept copies handed out since, up to their counts.
    void Refill();
    // How many copies Instantiate had to build because the kept ones had run out (for benchmarks).
    std::size_t built_short() const { return built_short_; }

  private:
    struct Entry {
        Builder build;
        std::size_t keep = 0;
        std::vector<std::unique_ptr<Node>> ready;
    };
    Entry& Find(std::string_view path);
    const Entry& Find(std::string_view path) const;
    // A copy named with the suffix "(Clone)": a kept one if there is one.
    std::unique_ptr<Node> Copy(Entry& entry);
    static std::unique_ptr<Node> BuildCopy(const Entry& entry);

    std::map<std::string, Entry, std::less<>> builders_;
    std::size_t built_short_ = 0;
};

}  // namespace platform
