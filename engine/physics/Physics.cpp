/*
 * Forwards static physics queries to whichever PhysicsWorld is registered for the current world.
 * Nothing is cached: every query looks the world up again through Current(), so a change of
 * current world takes effect at the next call.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

PhysicsWorld* Physics::Current() {
    // Null has two causes, no current world or one without a PhysicsWorld, and the callers below
    // treat both alike.
    World* world = World::Current();
    return world ? PhysicsWorld::Of(*world) : nullptr;
}

const PhysicsSettings& Physics::Settings() {
    PhysicsWorld* physics = Current();
    // The fallback is a static instance, so the returned reference never dangles.
    return physics ? physics->Settings() : PhysicsSettings::Defaults();
}

int Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer,
                        int capacity, int layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    return physics
               ? physics->RaycastAll(origin, direction, maxDistance, buffer, capacity, layerMask, triggers)
               : 0;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    // Without a physics world the && stops early and `hit` keeps its old contents.
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask,
                           QueryTriggerInteraction triggers) {
    PhysicsWorld* physics = Current();
    return physics ? physics->OverlapSphere(center, radius, buffer, capacity, layerMask, triggers) : 0;
}

} // namespace Engine
