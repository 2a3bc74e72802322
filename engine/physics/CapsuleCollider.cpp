/*
 * Turns a capsule collider's fields into a world-scaled radius and half height, and registers
 * those fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool CapsuleCollider::ScaledShape(Vector3 lossyScale, ColliderShape& shape) const {
    const int axis = Direction >= 0 && Direction <= 2 ? Direction : 1;
    const Vector3 s = glm::abs(lossyScale);
    // The remainder picks the two other axes: for Y (1) they are 2 and 0.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    shape = ColliderShape{};
    shape.Type = ColliderShape::Kind::Capsule;
    shape.Axis = axis;
    shape.Radius = std::abs(Radius) * across;
    // Radius 0.5 and height 2 at scale 1 leave 0.5; height 0.8 would give -0.1 and becomes 0.
    shape.HalfHeight = std::max(0.0f, std::abs(Height) * s[axis] * 0.5f - shape.Radius);
    return true;
}

void CapsuleCollider::Describe(RecordBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("Radius", &CapsuleCollider::Radius)
        .Field("Height", &CapsuleCollider::Height)
        .Field("Direction", &CapsuleCollider::Direction);
}

} // namespace Engine
