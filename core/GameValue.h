// An observable value: a one-argument signal that also stores a value and raises only when it
// changes, remembering the value before. Numbers and flags compare by value; references to scene
// objects (handles) by identity, and a reference that holds no live object always counts as
// changed.
#pragma once

#include "core/GameSignal.h"
#include "engine/handle/Handle.h"

#include <type_traits>

namespace Tovarin::Core {

template <class T> struct GameValueTraits {
    static constexpr bool IsReference = false;
    static bool RefersToObject(const T&) { return true; }
    static bool Equal(const T& a, const T& b) { return a == b; }
};

template <class U> struct GameValueTraits<Engine::Handle<U>> {
    static constexpr bool IsReference = true;
    static bool RefersToObject(const Engine::Handle<U>& h) { return h.IsAlive(); }
    static bool Equal(const Engine::Handle<U>& a, const Engine::Handle<U>& b) { return a == b; }
};

template <class U> struct GameValueTraits<U*> {
    static constexpr bool IsReference = true;
    static bool RefersToObject(U* p) { return p != nullptr; }
    static bool Equal(U* a, U* b) { return a == b; }
};

template <class T> class GameValue : public GameSignal<T> {
public:
    // Stores the initial value without raising; PrevValue starts at T's default.
    GameValue() : currentValue{} {}
    explicit GameValue(T initial) : currentValue(initial), initialValue(std::move(initial)) {}

    const T& Value() const { return currentValue; }
    // Writing the value is raising it.
    void SetValue(T value) { Raise(std::move(value)); }
    const T& PrevValue() const { return prevValue; }
    // Back to the initial value, PrevValue to T's default, without raising; the listeners stay.
    void Reset() {
        currentValue = initialValue;
        prevValue = T{};
    }

    // Equal to the current value: nothing happens. Otherwise PrevValue and the value are updated
    // first, then the listeners run with the new value.
    void Raise(T value) override {
        using Traits = GameValueTraits<T>;
        if (Traits::RefersToObject(currentValue) && Traits::Equal(currentValue, value))
            return;
        prevValue = std::move(currentValue);
        currentValue = value;
        GameSignal<T>::Raise(std::move(value));
    }

private:
    T currentValue;
    T initialValue{};
    T prevValue{};
};

} // namespace Tovarin::Core
