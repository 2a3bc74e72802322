/*
 * Grows a box to take in a point or another box, and tests points against it, counting the faces
 * as inside.
 */
#include "engine/math/Types.h"

namespace Engine {

void Bounds::Encapsulate(Vector3 point) {
    Vector3 lo = glm::min(min(), point);
    Vector3 hi = glm::max(max(), point);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& other) {
    // Two opposite corners bring in the whole box.
    Encapsulate(other.min());
    Encapsulate(other.max());
}

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

} // namespace Engine
