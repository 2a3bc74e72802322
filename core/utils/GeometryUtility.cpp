/*
 * Projects points with dot products: the segment version projects onto the infinite line first,
 * then classifies the result to choose between it and one of the two ends.
 */
#include "core/utils/GeometryUtility.h"

#include "engine/math/Math.h"

namespace Core {

using Engine::Vector3;
namespace Math = Engine::Math;

Vector3 GeometryUtility::ProjectPointOnLine(Vector3 linePoint, Vector3 lineVec, Vector3 point) {
    const float along = Math::Dot(point - linePoint, lineVec);
    return linePoint + lineVec * along;
}

Vector3 GeometryUtility::ProjectPointOnLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point) {
    // Normalize answers zero for a near-zero segment, which projects every point onto linePoint1.
    const Vector3 direction = Math::Normalize(linePoint2 - linePoint1);
    const Vector3 projected = ProjectPointOnLine(linePoint1, direction, point);
    switch (PointOnWhichSideOfLineSegment(linePoint1, linePoint2, projected)) {
    case 0:
        return projected;
    case 1:
        return linePoint1;
    default:
        return linePoint2;
    }
}

int GeometryUtility::PointOnWhichSideOfLineSegment(Vector3 linePoint1, Vector3 linePoint2, Vector3 point) {
    const Vector3 segment = linePoint2 - linePoint1;
    const Vector3 offset = point - linePoint1;
    // A dot of zero, which includes a segment of no length, counts as side 1. On a segment from x
    // = 0 to x = 4, the point x = 5 gives dot 20 and distance 5 > 4, so 2; x = -1 gives dot -4, so
    // 1.
    if (Math::Dot(offset, segment) > 0.0f)
        return Math::Magnitude(offset) <= Math::Magnitude(segment) ? 0 : 2;
    return 1;
}

} // namespace Core
