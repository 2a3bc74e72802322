// The physics of one World, on Bullet (which no header outside this module's .cpp files sees). It
// keeps the enabled colliders and rigid bodies of its world, steps at the world's fixed step, and
// answers ray casts and sphere overlaps into the caller's buffers.
//
// One step (FixedStep, after every FixedUpdate of that step): kinematic targets are applied; every
// collider takes its object's current placement and scale; simulated bodies are integrated (gravity,
// velocity, collisions with what is solid and not kinematic) and their objects moved; then contacts
// are compared with the previous step's and the callbacks go out through World::SendTrigger and
// World::SendCollision:
// - A trigger callback needs one trigger in the pair and a rigid body (kinematic counts) on either
//   side; a collision callback needs two solid colliders and a simulated body on either side.
// - Each side is told: the collider's object and, when different, the object of its rigid body.
//   Enter on the first step a pair touches, Stay on every later step it still touches, Exit on the
//   first step it no longer does. Pairs are visited in the order their colliders joined, except
//   that the Enters of fast movers (below) go out in the order they were met along the moves.
// - Touching starts with an overlap: only contact points at a distance <= 0 start it, never near
//   misses. A pair the solver holds apart (a body resting on something) keeps touching while it
//   stays within 2 mm, and one step in which Bullet finds no contact point for it is bridged (a Stay
//   with its last points), so that a resting body gives one Enter and no Exit; when it really goes,
//   the bridge puts its Exit off by one step.
// - Fast movers: a collider of a kinematic body that its targets (MovePosition, MoveRotation) carry
//   farther in one step than half its thinnest size is swept from where it was to where it goes.
//   Whatever it crossed into on the way touches it that step (Enter, then Exit on the next step if
//   it is no longer there), in the order it was met, so a bullet hears first of what it reached
//   first. A body put elsewhere through its transform jumps: that is not swept.
// - A collider that leaves (deactivated, disabled, destroyed) while touching sends no Exit.
// - Colliders of the same rigid body never touch each other; layers the collision matrix separates
//   never touch.
// The same calls in the same order give the same contacts on every run.
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/world/World.h"

#include <memory>
#include <span>

namespace Engine {

class Collider;
class Rigidbody;
class PhysicsSettings;

class PhysicsWorld final : public WorldSystem {
public:
    // Adds itself to the world's systems (do not add it again) and takes in the colliders and bodies
    // already enabled there. Without settings it uses the world's settings asset "Physics" when the
    // world has assets holding one, else the defaults. Destroy it before the world.
    explicit PhysicsWorld(World& world, const PhysicsSettings* settings = nullptr);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of `world`, or null.
    static PhysicsWorld* Of(const World& world);

    const PhysicsSettings& Settings() const;
    // Null: the defaults. Applies to the colliders' layers from the next step on.
    void SetSettings(const PhysicsSettings* settings);
    bool LayersCollide(int layerA, int layerB) const;

    // The world's physics step (the world calls it).
    void FixedStep(World& world, float fixedDeltaTime) override;
    // One step of `deltaTime` seconds, callbacks included, as FixedStep runs it.
    void Simulate(float deltaTime);
    // Takes every collider's current placement now. Queries do this themselves.
    void SyncTransforms();

    // Every collider the ray from `origin` along `direction` (normalised here) meets within
    // `maxDistance`, at most `capacity`, written to `buffer` in the order they are found (not sorted:
    // with a full buffer the nearest may be missing). Returns the count. A collider is met once per
    // shape, never from inside; triggers count unless `triggers` says otherwise. An infinite distance
    // is taken as 100000.
    int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer, int capacity,
                   int layerMask = LayerMask::DefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest such hit.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Math::Infinity,
                 int layerMask = LayerMask::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider that overlaps or touches the sphere, at most `capacity`, in the order found.
    int OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity,
                      int layerMask = LayerMask::Everything,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Batches: every command as the call above with the same mask and triggers, each into its own
    // buffer with its count written to it, for the cost of one look at what changed since the last
    // query. Returns the hits (or colliders found) of all commands together.
    int RaycastAll(std::span<RaycastCommand> rays, int layerMask = LayerMask::DefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int OverlapSphere(std::span<OverlapSphereCommand> spheres, int layerMask = LayerMask::Everything,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Enabled colliders and rigid bodies it keeps.
    int ColliderCount() const;
    int RigidbodyCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
