// A sphere collider: `Radius` around `Center`, scaled by the largest of the object's scale factors so
// that it stays a sphere.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
public:
    float Radius = 0.5f;

    SphereCollider() { WatchShapeFields(&Radius, sizeof(Radius)); }

    bool ScaledShape(Vector3 lossyScale, ColliderShape& shape) const override;

    static void Describe(RecordBuilder<SphereCollider>& t);
};

} // namespace Engine
