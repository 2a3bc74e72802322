// Points on circles and arcs in the plane, for laying rings on the ground and drawing circles. The
// angles are computed in single precision by fixed formulas so that every build places the same
// points.
#pragma once

#include "engine/math/Types.h"

#include <vector>

namespace Core {

struct MathUtility {
    // `count` points counter-clockwise from (radius, 0), the first not repeated at the end; none
    // for 0, std::out_of_range for a negative count.
    static std::vector<Engine::Vector2> GetCirclePoints(int count, float radius = 1.0f);
    // `count` points from angleFrom towards angleTo (degrees), in steps of a count-th of the arc:
    // angleTo itself is never reached.
    static std::vector<Engine::Vector2> GetCircleSectorPoints(int count, float angleFrom, float angleTo,
                                                              float radius = 1.0f);
};

} // namespace Core
