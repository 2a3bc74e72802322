// Switches a rigid body between animated (kinematic, no gravity: it moves with its parent or its
// animation) and simulated (gravity on: it falls and collides). The boss's weak parts use it when
// they break off.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Tovarin::Quellbrand {

class PhysicsResolver : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Rigidbody> RigBody;
    Engine::Handle<Engine::Collider> Coll;

    // On creation: takes the body and the collider of its own object. The stored flag is not
    // applied: the body starts in whatever state the scene gives it.
    void Awake() override;

    // Gravity on and kinematic off when on; the reverse when off. Does not change the stored flag.
    void SetPhysicsEnabled(bool isOn);
    // The stored flag, read and written as one property: writing applies the value, then stores it.
    bool PhysicsEnabled() const { return physicsEnabled; }
    void PhysicsEnabled(bool value);

private:
    bool physicsEnabled = false;
};

} // namespace Tovarin::Quellbrand
