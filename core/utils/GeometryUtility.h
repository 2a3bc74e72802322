// Projections of a point onto a line or a line segment in 3D, and which part of a segment a point
// lies over. Plain vector arithmetic: no physics, no scene queries.
#pragma once

#include "engine/math/Types.h"

namespace Core {

struct GeometryUtility {
    // lineVec must be of unit length: it is not normalised here, and any other length scales the
    // offset along the line.
    static Engine::Vector3 ProjectPointOnLine(Engine::Vector3 linePoint, Engine::Vector3 lineVec,
                                              Engine::Vector3 point);
    // The nearest point of the segment: the projection where it falls on the segment, otherwise
    // the end beyond which it falls. A segment of length 0.00001 or less gives linePoint1.
    static Engine::Vector3 ProjectPointOnLineSegment(Engine::Vector3 linePoint1, Engine::Vector3 linePoint2,
                                                     Engine::Vector3 point);
    // 0 when the point lies over the segment, 1 when at or before linePoint1, 2 when beyond
    // linePoint2. Meant for points on the segment's line: the test compares the distance from
    // linePoint1 with the segment's length, not the distance along it.
    static int PointOnWhichSideOfLineSegment(Engine::Vector3 linePoint1, Engine::Vector3 linePoint2,
                                             Engine::Vector3 point);
};

} // namespace Core
