// Random values laid on the ground plane (XZ, +Y up), drawn from the program-wide generator so a
// seeded run repeats. Not for anything that needs its own independent sequence.
#pragma once

#include "engine/math/Types.h"

namespace Core {

struct RandomUtility {
    // A uniformly distributed point of the unit disc (x, y), returned as (x, 0, y).
    static Engine::Vector3 InsideCircleXZ();
};

} // namespace Core
