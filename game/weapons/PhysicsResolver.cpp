/*
 * Caches the object's body and collider on creation, then flips gravity and kinematic as
 * opposites, so one flag picks between the two modes.
 */
#include "game/weapons/PhysicsResolver.h"

namespace Tovarin::Quellbrand {

void PhysicsResolver::Awake() {
    RigBody = GetComponent<Engine::Rigidbody>();
    Coll = GetComponent<Engine::Collider>();
}

void PhysicsResolver::SetPhysicsEnabled(bool isOn) {
    Engine::Rigidbody& body = RigBody.Checked();
    body.UseGravity = isOn;
    body.IsKinematic = !isOn;
}

void PhysicsResolver::PhysicsEnabled(bool value) {
    SetPhysicsEnabled(value);
    physicsEnabled = value;
}

} // namespace Tovarin::Quellbrand
