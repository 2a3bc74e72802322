// Queries on the physics of the current world, for game code that has no physics world at hand:
// each call goes to the PhysicsWorld of World::Current() and finds nothing when there is none. The
// rules of the queries are PhysicsWorld's.
#pragma once

#include "engine/math/Math.h"
#include "engine/math/Types.h"
#include "engine/physics/LayerMask.h"

namespace Engine {

class Collider;
class PhysicsWorld;
class PhysicsSettings;

enum class QueryTriggerInteraction {
    UseGlobal, // as PhysicsSettings::QueriesHitTriggers says (true by default)
    Ignore,
    Collide,
};

struct RaycastHit {
    // Valid until the collider is destroyed; keep a Handle to hold on to it.
    Engine::Collider* Collider = nullptr;
    Vector3 Point{0.0f};
    // The surface normal at the point, unit length.
    Vector3 Normal{0.0f};
    // From the ray's origin to the point.
    float Distance = 0;
};

// One ray of a batch (PhysicsWorld::RaycastAll over many rays): cast as the single all-hits ray cast
// casts it, into its own buffer; the batch writes the count.
struct RaycastCommand {
    Vector3 Origin{0.0f};
    Vector3 Direction{0.0f, 0.0f, 1.0f};
    float MaxDistance = Math::Infinity;
    RaycastHit* Hits = nullptr;
    int Capacity = 0;
    int Count = 0; // written by the batch
};

// One sphere of a batch of overlap queries, into its own buffer; the batch writes the count.
struct OverlapSphereCommand {
    Vector3 Center{0.0f};
    float Radius = 0;
    Engine::Collider** Found = nullptr;
    int Capacity = 0;
    int Count = 0; // written by the batch
};

class Physics {
public:
    // The physics world of the current world, or null.
    static PhysicsWorld* Current();
    // The current physics world's settings, or the defaults.
    static const PhysicsSettings& Settings();

    static int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* buffer,
                          int capacity, int layerMask = LayerMask::DefaultRaycastLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Math::Infinity, int layerMask = LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity,
                             int layerMask = LayerMask::Everything,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace Engine
