/*
 * Gives a sphere collider its scaled shape and describes its Radius field on top of the Collider
 * base.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool SphereCollider::ScaledShape(Vector3 lossyScale, ColliderShape& shape) const {
    const Vector3 s = glm::abs(lossyScale);
    shape = ColliderShape{};
    shape.Type = ColliderShape::Kind::Sphere;
    // Absolute values keep mirrored scales from making the radius negative: 0.5 under (1, -3, 2)
    // gives 1.5.
    shape.Radius = std::abs(Radius) * std::max(s.x, std::max(s.y, s.z));
    return true;
}

void SphereCollider::Describe(RecordBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("Radius", &SphereCollider::Radius);
}

} // namespace Engine
