#include "core/utils/Vector2Extensions.h"

#include "engine/math/Math.h"

#include <cmath>

namespace Core {

Engine::Vector2 Vector2Extensions::Rotate(Engine::Vector2 vector, float angle) {
    const float radians = angle * Engine::Math::Deg2Rad;
    // Through double and back, as for the circle points: the single-precision functions differ by
    // an ulp between standard libraries.
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    return {vector.x * c - vector.y * s, vector.x * s + vector.y * c};
}

} // namespace Core
