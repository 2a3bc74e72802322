// One aspect of an actor (movement, shooting, health...): a component on the actor's object or
// below it. ActorObserver<> is the plain base the actor calls; ActorObserver<T> knows its actor's
// class and finds its actor when created. Observers never call each other through the scene.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace Tovarin::Core {

class Actor;

template <class T = void> class ActorObserver;

template <> class ActorObserver<void> : public Engine::Behaviour {
public:
    // Called only by the actor, after the actor has updated its own flags.
    virtual void OnCreate() {}
    virtual void OnRespawn() {}
    virtual void OnDead() {}
    virtual void OnDelete() {}

    // The nearest actor of the class this observer serves, on its own object or an ancestor
    // (nearest first), inactive ones included. Null when there is none.
    virtual Core::Actor* FindActor() const = 0;

protected:
    // What the authoring tools do for every observer: find the actor, keep it, connect to it. The
    // actor runs it for the observers below it before it calls any of them, so that an observer
    // knows its actor even when its own creation hook has not run yet.
    virtual void ConnectToActor() = 0;

private:
    friend class Actor;
};

template <class T> class ActorObserver : public ActorObserver<void> {
public:
    // The actor this observer serves (null until found).
    T* Actor() const { return actor.Get(); }

    // Edit-time validation: find the actor and connect to it.
    virtual void OnValidate() { ConnectToActor(); }
    // Creation hook: the same as validation, which only adds observers the stored list lacks.
    // Derived observers that override Awake call this first.
    void Awake() override { ConnectToActor(); }

    Core::Actor* FindActor() const override { return GetGameObject().template GetComponentInParent<T>(true); }

    static void Describe(Engine::RecordBuilder<ActorObserver>& t) { t.Field("actor", &ActorObserver::actor); }

protected:
    void ConnectToActor() override {
        T* found = GetGameObject().template GetComponentInParent<T>(true);
        actor = found;
        if (found)
            found->ConnectObserver(this);
    }

    Engine::Handle<T> actor;
};

} // namespace Tovarin::Core
