// Turns its scene object's trigger contacts into events anyone can listen to, so that code on
// another object can react to this object's contacts.
#pragma once

#include "core/GameSignal.h"
#include "engine/physics/Collider.h"

namespace Tovarin::Core {

class TriggerInformer : public Engine::Behaviour {
public:
    // Each passes the other collider of the contact.
    GameSignal<Engine::Collider*> OnEnter;
    GameSignal<Engine::Collider*> OnStay;
    GameSignal<Engine::Collider*> OnExit;

    void OnTriggerEnter(Engine::Collider& other) override { Inform(OnEnter, other); }
    void OnTriggerStay(Engine::Collider& other) override { Inform(OnStay, other); }
    void OnTriggerExit(Engine::Collider& other) override { Inform(OnExit, other); }

private:
    static void Inform(GameSignal<Engine::Collider*>& event, Engine::Collider& other) {
        if (event.ListenerCount() > 0)
            event.Raise(&other);
    }
};

// The same for collision contacts, passing the contact record.
class CollisionInformer : public Engine::Behaviour {
public:
    GameSignal<const Engine::Collision&> OnEnter;
    GameSignal<const Engine::Collision&> OnStay;
    GameSignal<const Engine::Collision&> OnExit;

    void OnCollisionEnter(const Engine::Collision& c) override { Inform(OnEnter, c); }
    void OnCollisionStay(const Engine::Collision& c) override { Inform(OnStay, c); }
    void OnCollisionExit(const Engine::Collision& c) override { Inform(OnExit, c); }

private:
    static void Inform(GameSignal<const Engine::Collision&>& event, const Engine::Collision& c) {
        if (event.ListenerCount() > 0)
            event.Raise(c);
    }
};

} // namespace Tovarin::Core
