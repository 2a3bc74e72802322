// A half line: an origin and a unit direction. Cameras make them from screen points; queries that
// walk along a line take them.
#pragma once

#include "engine/math/Types.h"

namespace Engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace Engine
