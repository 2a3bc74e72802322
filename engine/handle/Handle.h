// Weak references to scene objects and components. A handle remembers its target's identity and
// reads as null once the target is destroyed; comparing handles compares identities. Every
// reference a component keeps to another object is one of these; raw pointers live within a call.
#pragma once

#include "engine/object/Object.h"

#include <cstddef>
#include <type_traits>

namespace Engine {

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id(target ? target->Id() : ObjectId{}) {}
    Handle(T& target) : id(target.Id()) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    // The target, or null when it was never set or has been destroyed.
    T* Get() const {
        Object* o = Object::Find(id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Calling through a missing target is a null-reference error, never undefined behaviour.
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        if (T* t = Get())
            return *t;
        throw NullReferenceError(ShortTypeName<T>());
    }

    // Liveness needs only the identity, so it works where T is only declared.
    explicit operator bool() const { return IsAlive(); }
    bool IsAlive() const { return Object::Find(id) != nullptr; }
    // True when the handle was set to an object, alive or not.
    bool WasSet() const { return id.IsSet(); }
    ObjectId Id() const { return id; }
    void Reset() { id = {}; }

    // Identity: the same target (alive or not). Compare with nullptr to ask whether it is there.
    bool operator==(const Handle& o) const { return id == o.id; }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId id;
};

// A handle to the same target viewed as another class: null when the target is not a U.
template <class U, class T> Handle<U> HandleCast(const Handle<T>& h) { return Handle<U>(dynamic_cast<U*>(h.Get())); }

} // namespace Engine

template <class T> struct std::hash<Engine::Handle<T>> {
    size_t operator()(const Engine::Handle<T>& h) const noexcept { return std::hash<Engine::ObjectId>()(h.Id()); }
};
