/*
 * Hands out copies of object trees found by path, prebuilt ones first. Both Instantiate forms go
 * through Find and Copy, then give the detached copy to a parent with Adopt. Keep sets an entry's
 * target and fills its ready list; taking copies shrinks it, and Refill tops it up.
 */
#include "platform/templates.h"

#include <stdexcept>

#include "platform/engine.h"

namespace platform {

Templates::Entry& Templates::Find(std::string_view path) {
    auto it = builders_.find(path);
    // An entry registered with an empty function also counts as missing, though Has reports it.
    if (it == builders_.end() || !it->second.build)
        throw std::runtime_error("missing object template \"" + std::string(path) + "\"");
    return it->second;
}

const Templates::Entry& Templates::Find(std::string_view path) const {
    return const_cast<Templates*>(this)->Find(path);
}

std::unique_ptr<Node> Templates::BuildCopy(const Entry& entry) {
    std::unique_ptr<Node> copy = entry.build();
    // Over the name's own text, which keeps the room a builder may have made for names given in play.
    const std::string clone = copy->name() + "(Clone)";
    copy->rename(clone);
    return copy;
}

std::unique_ptr<Node> Templates::Copy(Entry& entry) {
    if (entry.ready.empty()) {
        // After Keep with 3 and no Refill, the fourth copy is the first counted here.
        if (entry.keep > 0) ++built_short_;
        return BuildCopy(entry);
    }
    std::unique_ptr<Node> copy = std::move(entry.ready.back());
    entry.ready.pop_back();
    return copy;
}

Node& Templates::Instantiate(std::string_view path, Node* parent, bool keep_world) {
    std::unique_ptr<Node> copy = Copy(Find(path));
    Node& under = parent ? *parent : Engine::Get().scene().root();
    return under.Adopt(std::move(copy), keep_world);
}

std::unique_ptr<Node> Templates::Build(std::string_view path) const {
    return Find(path).build();
}

Node& Templates::Instantiate(std::string_view path, Vec3 world_position, Node* parent) {
    std::unique_ptr<Node> copy = Copy(Find(path));
    // With no parent yet, the copy's local position is its world position, which Adopt then keeps.
    copy->set_local_position(world_position);
    Node& under = parent ? *parent : Engine::Get().scene().root();
    return under.Adopt(std::move(copy), true);
}

void Templates::Keep(std::string_view path, std::size_t count) {
    Entry& entry = Find(path);
    // A lower count than before discards nothing: surplus copies stay ready until taken.
    entry.keep = count;
    entry.ready.reserve(count);
    while (entry.ready.size() < count) entry.ready.push_back(BuildCopy(entry));
}

void Templates::Refill() {
    for (auto& [path, entry] : builders_)
        while (entry.ready.size() < entry.keep) entry.ready.push_back(BuildCopy(entry));
}

}  // namespace platform
