/*
 * Draws 200 points from the global generator and from a separate one with the same seed, expecting
 * the disc's x and y to arrive as x and z at height 0.
 */
#include "core/utils/RandomUtility.h"

#include "engine/random/Random.h"

#include <gtest/gtest.h>

using Core::RandomUtility;
using Engine::Vector2;
using Engine::Vector3;

namespace {

TEST(RandomUtility, InsideCircleXZLaysTheGeneratorsDiscPointOnTheGround) {
    Engine::RandomGenerator reference(77);
    Engine::Random::InitState(77);
    for (int i = 0; i < 200; ++i) {
        const Vector2 expected = reference.InsideUnitCircle();
        const Vector3 p = RandomUtility::InsideCircleXZ();
        ASSERT_EQ(p, Vector3(expected.x, 0.0f, expected.y)) << "draw " << i;
        // The small allowance covers rounding for points near the rim.
        ASSERT_LE(p.x * p.x + p.z * p.z, 1.0f + 1e-6f);
    }
}

} // namespace
