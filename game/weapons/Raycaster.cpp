/*
 * Walks the query's hits up to the first collider not ignored, logging each one it examines on the
 * way.
 */
#include "game/weapons/Raycaster.h"

#include "engine/physics/LayerMask.h"

#include <algorithm>

namespace Tovarin::Quellbrand {

int Raycaster::LayerMask() const {
    return Layers.empty() ? Engine::LayerMask::DefaultRaycastLayers : Engine::LayerMask::GetMask(Layers);
}

bool Raycaster::Raycast(Engine::Vector3 origin, Engine::Vector3 direction, Engine::Vector3& pos) {
    // The far end goes in first as the answer for a miss: from (0,0,0) along (0,0,1) with a reach
    // of 100 it is (0,0,100).
    pos = origin + direction * MaxDistance;
    const int count =
        Engine::Physics::RaycastAll(origin, direction, MaxDistance, hits.data(), HitBufferSize, LayerMask());
    // Cleared even when the cast then finds nothing, unlike HitCollider.
    HitCollidersAll.clear();
    for (int i = 0; i < count; ++i) {
        Engine::Collider* collider = hits[i].Collider;
        HitCollidersAll.push_back(collider);
        const bool ignored = std::find(IgnoreColliders.begin(), IgnoreColliders.end(),
                                       Engine::Handle<Engine::Collider>(collider)) != IgnoreColliders.end();
        if (ignored)
            continue;
        HitCollider = collider;
        pos = hits[i].Point;
        return true;
    }
    return false;
}

} // namespace Tovarin::Quellbrand
