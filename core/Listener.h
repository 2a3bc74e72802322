// A listener of a game signal: a receiver and one of its operations. Two listeners are equal when
// they name the same receiver and the same operation, so a component that starts listening with a
// bound operation of its own can stop by building the same binding again. A receiver that is an
// engine object (a scene component) is held weakly: once it is destroyed the listener is never
// called again, even if the receiver forgot to remove itself.
#pragma once

#include "engine/object/Object.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace Tovarin::Core {

namespace Detail {
template <class M> struct MemberOf;
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...)> { using Class = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) const> { using Class = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) noexcept> { using Class = C; };
template <class R, class C, class... A> struct MemberOf<R (C::*)(A...) const noexcept> { using Class = C; };
// One distinct address per operation: the identity of "the same operation". Writable, so that no
// linker or optimiser folds two of them into one constant.
template <auto Method> struct OperationTag { static inline char Id = 0; };

// The engine object behind a receiver, also when it is reached through a base class that is no
// engine object (an interface a component implements). Null for plain receivers.
template <class R> const Engine::Object* EngineObjectOf(const R* receiver) {
    if constexpr (std::is_base_of_v<Engine::Object, R>)
        return receiver;
    else if constexpr (std::is_polymorphic_v<R>)
        return receiver ? dynamic_cast<const Engine::Object*>(receiver) : nullptr;
    else
        return nullptr;
}
} // namespace Detail

template <class... Args> class Listener {
public:
    // A bound operation of a receiver: Listener<int>::Bind<&Counter::OnChanged>(this).
    template <auto Method>
    static Listener Bind(typename Detail::MemberOf<decltype(Method)>::Class* receiver) {
        using R = typename Detail::MemberOf<decltype(Method)>::Class;
        Listener l;
        l.receiver = receiver;
        l.operation = &Detail::OperationTag<Method>::Id;
        l.HoldWeakly(Detail::EngineObjectOf<R>(receiver));
        l.invoke = [](const Listener& self, Args... args) {
            (static_cast<R*>(const_cast<void*>(self.receiver))->*Method)(args...);
        };
        return l;
    }

    // A free or static function: equal to every other binding of the same function.
    template <auto Function> static Listener Bind() {
        Listener l;
        l.operation = &Detail::OperationTag<Function>::Id;
        l.invoke = [](const Listener&, Args... args) { Function(args...); };
        return l;
    }

    // A callable with an explicit identity: equal to another made with the same receiver and key.
    // A receiver that is an engine object is held weakly like a bound operation's; an untyped one
    // (or none) is held as it is.
    static Listener Function(const void* receiver, const void* key, std::function<void(Args...)> call) {
        Listener l;
        l.receiver = receiver;
        l.operation = key;
        l.call = std::make_shared<std::function<void(Args...)>>(std::move(call));
        l.invoke = [](const Listener& self, Args... args) { (*self.call)(args...); };
        return l;
    }
    template <class R>
    static Listener Function(const R* receiver, const void* key, std::function<void(Args...)> call) {
        Listener l = Function(static_cast<const void*>(receiver), key, std::move(call));
        l.HoldWeakly(Detail::EngineObjectOf<R>(receiver));
        return l;
    }
    static Listener Function(const Engine::Object& receiver, const void* key,
                             std::function<void(Args...)> call) {
        return Function(&receiver, key, std::move(call));
    }

    bool operator==(const Listener& o) const {
        return receiver == o.receiver && operation == o.operation && object == o.object;
    }

    // False once a weakly held receiver has been destroyed.
    bool IsAlive() const { return !isWeak || Engine::Object::Find(object) != nullptr; }

    void operator()(Args... args) const { invoke(*this, args...); }

private:
    // A receiver already destroyed when bound keeps no identity, so the binding is dead from the
    // start rather than a strong reference to memory about to be freed.
    void HoldWeakly(const Engine::Object* target) {
        if (!target)
            return;
        isWeak = true;
        object = target->Id();
    }

    const void* receiver = nullptr;
    const void* operation = nullptr;
    Engine::ObjectId object;
    bool isWeak = false;
    void (*invoke)(const Listener&, Args...) = nullptr;
    std::shared_ptr<std::function<void(Args...)>> call;
};

} // namespace Tovarin::Core
