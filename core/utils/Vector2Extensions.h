// Turning of 2D vectors in their own plane, counter-clockwise for positive angles in degrees. For
// turning in 3D use the engine's quaternions.
#pragma once

#include "engine/math/Types.h"

namespace Core {

struct Vector2Extensions {
    static Engine::Vector2 Rotate(Engine::Vector2 vector, float angle);
};

} // namespace Core
