#include "combat/CombatEvents.h"

#include <algorithm>
#include <utility>

#include "combat/CombatManager.h"

namespace combat {

struct CombatEvents::Entry {
    Listener listener;
    bool live = true;
};

// Entries live on the heap, so a listener that adds another (and makes the vector grow) keeps running in a
// place that does not move; entries left while an event is being told are swept after it.
struct CombatEvents::List {
    std::vector<std::unique_ptr<Entry>> entries;
    int telling = 0;
    bool sweep = false;

    void Sweep() {
        std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->live; });
        sweep = false;
    }
};

CombatEvents::CombatEvents() : list_(std::make_shared<List>()) {}

CombatEvents::Subscription CombatEvents::Listen(Listener listener) {
    list_->entries.push_back(std::make_unique<Entry>(Entry{std::move(listener), true}));
    return Subscription(list_, list_->entries.back().get());
}

void CombatEvents::Emit(const CombatEvent& event) const {
    List& list = *list_;
    if (list.entries.empty()) return;
    ++list.telling;
    // Counted once: listeners added meanwhile hear the next event.
    const std::size_t count = list.entries.size();
    for (std::size_t k = 0; k < count; ++k) {
        Entry* entry = list.entries[k].get();
        if (entry->live) entry->listener(event);
    }
    if (--list.telling == 0 && list.sweep) list.Sweep();
}

std::size_t CombatEvents::ListenerCount() const {
    return static_cast<std::size_t>(std::count_if(list_->entries.begin(), list_->entries.end(),
                                                  [](const std::unique_ptr<Entry>& e) { return e->live; }));
}

CombatEvents::Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), entry_(std::exchange(other.entry_, nullptr)) {}

CombatEvents::Subscription& CombatEvents::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        entry_ = std::exchange(other.entry_, nullptr);
    }
    return *this;
}

void CombatEvents::Subscription::reset() {
    if (auto list = list_.lock(); list && entry_) {
        // Released by the sweep, never while it may be running (a listener may leave in its own call).
        entry_->live = false;
        if (list->telling > 0)
            list->sweep = true;
        else
            list->Sweep();
    }
    list_.reset();
    entry_ = nullptr;
}

CombatEvents::Subscription::operator bool() const {
    return entry_ && !list_.expired() && entry_->live;
}

void Emit(const CombatEvent& event) {
    if (CombatManager::i) CombatManager::i->events().Emit(event);
}

}  // namespace combat
