/*
 * Runs Vector2Extensions::Rotate over a table of vectors and angles in degrees, where positive
 * angles turn counter-clockwise.
 */
#include "core/utils/Vector2Extensions.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using Core::Vector2Extensions;
using Engine::Vector2;
using Engine::Testing::Near;

namespace {

// Rotation keeps the length: (1, 1) turned by 45 degrees lands on the y axis at √2. Sines and
// cosines of right angles are not exact in float, hence the tolerance instead of equality.
TEST(Vector2Extensions, RotateTurnsCounterClockwiseByDegrees) {
    const struct {
        Vector2 Vector;
        float Angle;
        Vector2 Expected;
    } cases[] = {
        {{1, 0}, 90, {0, 1}},    {{0, 1}, 90, {-1, 0}},          {{1, 0}, -90, {0, -1}},
        {{2, 3}, 180, {-2, -3}}, {{1, 1}, 45, {0, 1.41421356f}}, {{3, 4}, 360, {3, 4}},
        {{3, 4}, 0, {3, 4}},     {{0, 0}, 123, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(Vector2Extensions::Rotate(c.Vector, c.Angle), c.Expected, 2e-6f))
            << "(" << c.Vector.x << ", " << c.Vector.y << ") by " << c.Angle;
}

} // namespace
