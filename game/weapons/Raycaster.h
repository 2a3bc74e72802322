// A configurable ray cast, embedded in the component that casts: a reach, the layers to look at
// and colliders to look through. It reports whether something was hit, where, and what. Casts
// write into a buffer allocated once with the record.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <array>
#include <string>
#include <vector>

namespace Tovarin::Quellbrand {

class Raycaster {
public:
    static constexpr int HitBufferSize = 20;

    float MaxDistance = 100;
    // Hits on these are looked through.
    std::vector<Engine::Handle<Engine::Collider>> IgnoreColliders;
    // When not empty, only these layers are cast against; otherwise the default ray-cast layers.
    std::vector<std::string> Layers;
    // The collider of the last successful cast; a cast that finds nothing leaves it unchanged.
    Engine::Handle<Engine::Collider> HitCollider;
    // The colliders the last cast examined, in examination order, up to and including the one it
    // accepted.
    std::vector<Engine::Handle<Engine::Collider>> HitCollidersAll;

    // True when a collider that is not ignored lies within MaxDistance along the unit direction;
    // pos is then its hit point, otherwise the far end. Hits are taken in the order the query
    // returns them, not by distance.
    bool Raycast(Engine::Vector3 origin, Engine::Vector3 direction, Engine::Vector3& pos);

    static void Describe(Engine::RecordBuilder<Raycaster>& t) {
        t.Field("MaxDistance", &Raycaster::MaxDistance);
        t.Field("IgnoreColliders", &Raycaster::IgnoreColliders);
        t.Field("Layers", &Raycaster::Layers);
    }

private:
    int LayerMask() const;

    std::array<Engine::RaycastHit, HitBufferSize> hits{};
};

} // namespace Tovarin::Quellbrand
