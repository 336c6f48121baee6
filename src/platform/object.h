// Lifetimes of scene objects and the references that cannot dangle.
//
// Every node and component takes a slot in one table of objects when it is made and gives it back when it is
// destroyed. Its id is the slot's index and the slot's generation at that moment. Giving a slot back moves
// its generation on, so an id kept from before reads as empty even when a new object has taken the slot
// since. A Ref holds the id (and the typed address, used only while the id is live), so game code can test
// "is it still present?" instead of keeping flags of its own, and no object allocates anything for it.
//
// The table is the engine's, one for the whole program, and it is never cleared: every scene, test or tool
// that makes objects shares it, so an id from an earlier scene can never match an object of a later one. It
// grows to the largest number of objects alive at once and reuses freed slots (the most recently freed
// first). A slot whose generation has gone through every value is retired instead of reused, so that an id
// can never come back to life. Its storage is never given back, so objects destroyed while the program exits
// still find it. Objects are made, destroyed and looked up on the game's one thread.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace platform {

class Object;

// An object's place in the table: index and generation. Index 0 is no object (a default id is "none").
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    friend bool operator==(ObjectId, ObjectId) = default;
};

class ObjectTable {
  public:
    // The object with that id, or nullptr once it has been destroyed (or for none).
    static Object* Find(ObjectId id) {
        // Slot 0 is always empty, and a slot of a destroyed object holds nullptr and a later generation.
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    // Whether the object of that id is still there (none reads as there: slot 0 matches it, and a reference
    // that is none holds no address).
    static bool Live(ObjectId id) { return slots_[id.index].generation == id.generation; }

    // For tests and benchmarks: slots in the table (the empty slot 0 included) and those free for reuse.
    static std::size_t SlotCount() { return size_; }
    static std::size_t FreeCount();

  private:
    friend class Object;
    friend struct ObjectTableProbe;  // tests: a free slot aged close to its last generation
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t next_free = 0;  // the next free slot while this one is free (0: none)
    };

    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);
    static void Grow();

    static Slot none_[1];
    static Slot* slots_;
    static std::uint32_t size_;
    static std::uint32_t capacity_;
    static std::uint32_t free_;  // the most recently freed slot (0: none)
};

class Object {
  public:
    Object() : id_(ObjectTable::Add(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { ObjectTable::Remove(id_); }

    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};

// A reference to a node or component that reads as empty once its object has been destroyed. It keeps the
// object's id and its typed address, so that reading it needs neither the object's full type (code that only
// names a class can hold and read references to it) nor a cast; the address is used only while the id is
// live.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object), id_(object ? object->id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : object_(other.object_), id_(other.id_) {}

    // The object, or nullptr once it has been removed.
    T* get() const { return ObjectTable::Live(id_) ? object_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced a reference to a removed or empty object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        object_ = nullptr;
        id_ = {};
    }
    ObjectId id() const { return id_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    template <class>
    friend class Ref;
    T* object_ = nullptr;
    ObjectId id_;
};

}  // namespace platform
