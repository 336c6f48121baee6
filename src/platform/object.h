// Lifetimes of scene objects and the references that cannot dangle.
//
// Every node and component carries a shared lifetime flag. A Ref keeps the flag alive (not the object) and
// reads as empty as soon as the object has been removed, so game code can test "is it still present?" instead
// of keeping flags of its own.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>

namespace platform {

struct Lifetime {
    bool alive = true;
};

class Object {
  public:
    Object() : lifetime_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { lifetime_->alive = false; }

    const std::shared_ptr<Lifetime>& lifetime() const { return lifetime_; }

  private:
    std::shared_ptr<Lifetime> lifetime_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object), lifetime_(object ? object->lifetime() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The object, or nullptr once it has been removed.
    T* get() const { return (lifetime_ && lifetime_->alive) ? object_ : nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced a reference to a removed or empty object");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        object_ = nullptr;
        lifetime_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T* object_ = nullptr;
    std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace platform
