// Components: the pieces of behaviour and data attached to a scene object. `Component` is the
// plain base (the transform is one); `Behaviour` adds the enabled flag and every callback the world
// makes: lifecycle, frame, physics step, contacts, pause and quit.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class Behaviour;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    // The scene object's name.
    const std::string& Name() const;
    // The registered class name ("LevelManager"); the C++ name when the class is not registered.
    std::string TypeName() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // This component as a behaviour, or null: what a dynamic_cast would give, without its cost.
    Behaviour* AsBehaviour();

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    GameObject* gameObject = nullptr; // the owner; set before any callback runs
    bool isBehaviour = false;
};

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour = true; }

    bool Enabled() const { return enabled; }
    // Enabling or disabling calls OnEnable / OnDisable at once when the object is active.
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    // Starts a routine on this behaviour: it runs synchronously up to its first wait, inside this
    // call. It stops when the behaviour is destroyed or its object deactivated (not when the
    // behaviour is only disabled). Starting on an inactive object logs an error and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle routine);
    void StopAllRoutines();

    // Calls `call` once the game time has advanced by `seconds`, after routines resume. Cancelled
    // when the behaviour is destroyed.
    void Invoke(std::function<void()> call, float seconds);
    void CancelInvokes();
    bool IsInvoking() const;

    // Order among behaviours for every per-frame pass: lower first, then creation order.
    virtual int ExecutionOrder() const { return 0; }

    // Called once when the object is created (scene load, instantiation) or first activated,
    // before any OnEnable of its batch; fields set in the data are already in place, but other
    // components of the batch may not have run their own Awake yet. Runs even when disabled. A
    // behaviour whose Awake throws is logged and destroyed at once: OnDestroy runs, nothing else.
    virtual void Awake() {}
    // Called when the behaviour becomes enabled and active; for a new batch, after every Awake.
    virtual void OnEnable() {}
    // Called once, just before the first Update, only while enabled. Every object of the same
    // scene has run Awake and OnEnable by then.
    virtual void Start() {}
    // Called at every fixed step (0.02 s of game time), before the physics step.
    virtual void FixedUpdate() { emptyPasses |= EmptyFixedUpdate; }
    // Called once per frame after the fixed steps.
    virtual void Update() { emptyPasses |= EmptyUpdate; }
    // Called once per frame after routines, delayed calls and animators.
    virtual void LateUpdate() { emptyPasses |= EmptyLateUpdate; }
    // Called when the behaviour is disabled, its object deactivated, or just before OnDestroy.
    virtual void OnDisable() {}
    // Called when the behaviour or its object is destroyed (also when its scene unloads), after
    // OnDisable. Handles to it still resolve during this call.
    virtual void OnDestroy() {}
    // Called with true when the application goes to the background, false when it returns.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Called once when the application quits, before anything is destroyed.
    virtual void OnApplicationQuit() {}

    // Contact callbacks, after the physics step. Disabled behaviours receive them too, so that a
    // contact can enable a behaviour.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }

protected:
    // For behaviours that keep data or react to being enabled only (colliders, rigid bodies): the
    // world leaves them out of its fixed-update, update and late-update passes, which then cost
    // nothing for them. A class that calls this makes those three callbacks final.
    void TakeNoFrameCallbacks() { takesFrameCallbacks = false; }

private:
    friend class World;
    friend class GameObject;
    // The frame callbacks this behaviour's class leaves as they are here, found out when the
    // world first calls them: only these defaults set the bits, so the world then leaves the
    // behaviour out of those passes.
    enum : uint8_t { EmptyFixedUpdate = 1, EmptyUpdate = 2, EmptyLateUpdate = 4 };
    uint8_t emptyPasses = 0;
    bool takesFrameCallbacks = true;
    bool enabled = true;
    bool awakened = false;
    bool enableCalled = false; // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool destroying = false;
    uint64_t creationOrder = 0;
};

} // namespace Engine

#include "engine/object/GameObject.h"

namespace Engine {
inline Behaviour* Component::AsBehaviour() { return isBehaviour ? static_cast<Behaviour*>(this) : nullptr; }
// Inline: nearly every component asks for them every frame.
inline Transform& Component::GetTransform() const { return gameObject->GetTransform(); }
inline World& Component::GetWorld() const { return gameObject->GetWorld(); }
// Inline: every frame pass asks it of every behaviour.
inline bool Behaviour::IsActiveAndEnabled() const {
    return enabled && !IsDestroyed() && !destroying && GetGameObject().ActiveInHierarchy();
}
namespace Detail {
// One remembered answer: for components whose class has the type record `Class`, the T lies
// `Offset` bytes from the component (or there is none).
struct CastAnswer {
    const std::type_info* Class = nullptr;
    std::ptrdiff_t Offset = 0;
    bool IsA = false;
};
// Direct-mapped by the type record's address; a class that meets another's place replaces it and
// is worked out again when it comes back. The world runs on one thread.
template <class T> struct CastAnswers {
    static constexpr std::size_t Size = 32;
    static inline CastAnswer table[Size];
};
} // namespace Detail

template <class T> T* ComponentCast(Component* component) {
    if constexpr (std::is_same_v<T, Component>) {
        return component;
    } else {
        if (!component)
            return nullptr;
        const std::type_info* type = &typeid(*component);
        Detail::CastAnswer& answer =
            Detail::CastAnswers<T>::table[(reinterpret_cast<std::uintptr_t>(type) >> 4) % Detail::CastAnswers<T>::Size];
        if (answer.Class != type) {
            T* cast = dynamic_cast<T*>(component);
            answer.Class = type;
            answer.IsA = cast != nullptr;
            answer.Offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : 0;
            return cast;
        }
        return answer.IsA ? reinterpret_cast<T*>(reinterpret_cast<char*>(component) + answer.Offset) : nullptr;
    }
}

template <class T> T* Component::GetComponent() const { return gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
} // namespace Engine

// Scene objects, components and transforms come as one family: any of the three headers gives all.
#include "engine/object/Transform.h"
