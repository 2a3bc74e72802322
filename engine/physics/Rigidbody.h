// A rigid body: makes its object's colliders (and those of descendants without a body of their own)
// part of something that moves. Kinematic bodies are moved by code, through kinematic targets for the
// next step, and push nothing; simulated bodies fall under gravity, carry velocity and collide. The
// shape a simulated body collides with is made of the solid colliders on its own object; colliders
// on child objects ride along and report contacts but do not push.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <optional>

namespace Engine {

class PhysicsWorld;

enum class ForceMode {
    Force,          // mass-scaled, over the step: dv = F / m * dt
    Acceleration,   // over the step, ignoring mass: dv = a * dt
    Impulse,        // mass-scaled, at once: dv = F / m
    VelocityChange, // at once, ignoring mass: dv = v
};

class Rigidbody : public Behaviour {
public:
    // Kilograms; values below 1e-7 count as 1e-7.
    float Mass = 1.0f;
    // The fraction of linear and angular speed lost per second, 0 to 1.
    float Drag = 0.0f;
    float AngularDrag = 0.05f;
    bool UseGravity = true;
    // Moved by code only (kinematic targets or its transform); gravity, forces and velocity do not
    // move it and it pushes nothing. Changing it takes effect at the next step.
    bool IsKinematic = false;

    // World units per second. For a simulated body, what the last step left (plus what was set since);
    // a kinematic body keeps what is set and does not move by it.
    Vector3 Velocity() const { return velocity; }
    void SetVelocity(Vector3 value) { velocity = value; }
    // Radians per second about world axes.
    Vector3 AngularVelocity() const { return angularVelocity; }
    void SetAngularVelocity(Vector3 value) { angularVelocity = value; }

    // Applied at the next step. Ignored while the body is kinematic.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    // Where the next step puts the body (and its object): the kinematic targets. A later call before
    // that step replaces the earlier one; a simulated body is moved there too, keeping its velocity.
    // A kinematic body's colliders touch what they cross on the way, however fast the move.
    void MovePosition(Vector3 position) { targetPosition = position; }
    void MoveRotation(Quaternion rotation) { targetRotation = rotation; }

    Rigidbody() { TakeNoFrameCallbacks(); }
    // The world's frame passes leave bodies out: the physics world moves them.
    void FixedUpdate() final {}
    void Update() final {}
    void LateUpdate() final {}

    // Joins the physics world of its World (when there is one); its colliders move with it from the
    // next step on.
    void OnEnable() override;
    // Leaves it: its colliders become static (or join a body further up) at the next step.
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(RecordBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    PhysicsWorld* physicsWorld = nullptr;
    int proxy = -1;
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};
    Vector3 pendingVelocityChange{0.0f};
    Vector3 pendingAcceleration{0.0f};
    std::optional<Vector3> targetPosition;
    std::optional<Quaternion> targetRotation;
};

} // namespace Engine
