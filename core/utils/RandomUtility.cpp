/*
 * Draws a unit disc point and lays its y along Z.
 */
#include "core/utils/RandomUtility.h"

#include "engine/random/Random.h"

namespace Core {

Engine::Vector3 RandomUtility::InsideCircleXZ() {
    const Engine::Vector2 p = Engine::Random::InsideUnitCircle();
    return {p.x, 0.0f, p.y};
}

} // namespace Core
