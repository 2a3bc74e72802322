/*
 * Turns a box collider's size into world-scaled half extents and registers its field.
 */
#include "engine/physics/BoxCollider.h"

namespace Engine {

bool BoxCollider::ScaledShape(Vector3 lossyScale, ColliderShape& shape) const {
    shape = ColliderShape{};
    shape.Type = ColliderShape::Kind::Box;
    // Mirrored scales still give positive extents: size 2 at scale -3 becomes 3.
    shape.HalfExtents = glm::abs(Size * lossyScale) * 0.5f;
    return true;
}

void BoxCollider::Describe(RecordBuilder<BoxCollider>& t) {
    t.Base<Collider>().Field("Size", &BoxCollider::Size);
}

} // namespace Engine
