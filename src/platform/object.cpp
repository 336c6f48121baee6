#include "platform/object.h"

#include <algorithm>
#include <limits>
#include <new>

namespace platform {

constinit ObjectTable::Slot ObjectTable::none_[1] = {};
constinit ObjectTable::Slot* ObjectTable::slots_ = ObjectTable::none_;
constinit std::uint32_t ObjectTable::size_ = 1;
constinit std::uint32_t ObjectTable::capacity_ = 1;
constinit std::uint32_t ObjectTable::free_ = 0;

ObjectId ObjectTable::Add(Object* object) {
    std::uint32_t index = free_;
    if (index != 0) {
        free_ = slots_[index].next_free;
    } else {
        if (size_ == capacity_) Grow();
        index = size_++;
        slots_[index].generation = 1;
    }
    Slot& slot = slots_[index];
    slot.object = object;
    slot.next_free = 0;
    return {index, slot.generation};
}

void ObjectTable::Remove(ObjectId id) {
    Slot& slot = slots_[id.index];
    assert(slot.object && slot.generation == id.generation && "an object left the table twice");
    slot.object = nullptr;
    // Every id of the object that was here is stale from now on. A slot that has used up its generations
    // is retired: generation 0 is no object's, and the slot is never handed out again.
    if (++slot.generation == 0) return;
    slot.next_free = free_;
    free_ = id.index;
}

void ObjectTable::Grow() {
    if (capacity_ > std::numeric_limits<std::uint32_t>::max() / 2) throw std::bad_alloc();
    const std::uint32_t capacity = std::max<std::uint32_t>(256, capacity_ * 2);
    Slot* grown = new Slot[capacity];
    std::copy(slots_, slots_ + size_, grown);
    // The first storage is the static empty slot; later ones are the table's own.
    if (slots_ != none_) delete[] slots_;
    slots_ = grown;
    capacity_ = capacity;
}

std::size_t ObjectTable::FreeCount() {
    std::size_t count = 0;
    for (std::uint32_t k = free_; k != 0; k = slots_[k].next_free) ++count;
    return count;
}

}  // namespace platform
