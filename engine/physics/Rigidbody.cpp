/*
 * Gathers forces into two pending sums, one multiplied by the step's length and one not, which the
 * physics world adds to the velocity at its next step, and ties world membership to enabling.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace Engine {

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (IsKinematic)
        return;
    // The same floor the world builds bodies with, so a zero mass never divides by zero.
    const float mass = std::max(Mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force:
        // With mass 2, a force of 10 adds 5, which a 0.02 step turns into 0.1 of velocity; an
        // Impulse adds all 5.
        pendingAcceleration += force / mass;
        break;
    case ForceMode::Acceleration:
        pendingAcceleration += force;
        break;
    case ForceMode::Impulse:
        pendingVelocityChange += force / mass;
        break;
    case ForceMode::VelocityChange:
        pendingVelocityChange += force;
        break;
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Of(GetWorld()))
        world->Add(*this);
}

void Rigidbody::OnDisable() {
    if (physicsWorld)
        physicsWorld->Remove(*this);
}

void Rigidbody::OnDestroy() {
    // Remove nulls physicsWorld, so after OnDisable this does nothing.
    if (physicsWorld)
        physicsWorld->Remove(*this);
}

void Rigidbody::Describe(RecordBuilder<Rigidbody>& t) {
    t.Field("Mass", &Rigidbody::Mass)
        .Field("Drag", &Rigidbody::Drag)
        .Field("AngularDrag", &Rigidbody::AngularDrag)
        .Field("UseGravity", &Rigidbody::UseGravity)
        .Field("IsKinematic", &Rigidbody::IsKinematic);
}

} // namespace Engine
