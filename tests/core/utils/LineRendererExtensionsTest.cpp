/*
 * Draws ground circles into a LineRenderer and reads the points back. A circle of n segments takes
 * n + 1 points, the last repeating the first to close the loop. Zero segments must throw and leave
 * the point count as it was.
 */
#include "core/utils/LineRendererExtensions.h"

#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using Core::LineRendererExtensions;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class LineRendererExtensionsTest : public testing::Test {
protected:
    Engine::World world;
    // Created through world, so world has to be declared above it.
    Engine::LineRenderer& line = world.CreateGameObject("Ring").AddComponent<Engine::LineRenderer>();
};

TEST_F(LineRendererExtensionsTest, DefaultCircleHas101PointsOnTheGroundClosingOnTheFirst) {
    LineRendererExtensions::DrawCircleXZ(line, 7.5f);
    ASSERT_EQ(line.PositionCount(), 101);
    // Compared exactly: a point computed from a full turn could differ from the first by rounding.
    EXPECT_EQ(line.GetPosition(100), line.GetPosition(0));
    EXPECT_TRUE(Near(line.GetPosition(0), Vector3(7.5f, 0, 0)));
    // Point 25 of 100 segments is a quarter turn, which puts the whole radius on z.
    EXPECT_TRUE(Near(line.GetPosition(25), Vector3(0, 0, 7.5f), 1e-5f))
        << "counter-clockwise seen from above";
    for (const Vector3& p : line.Positions()) {
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_NEAR(std::hypot(p.x, p.z), 7.5f, 1e-5f);
    }
}

TEST_F(LineRendererExtensionsTest, ReplacesEarlierPointsAndKeepsTheSpaceSetting) {
    line.UseWorldSpace = false;
    // More points than the new circle needs, so any left over would show in the count of 5.
    line.SetPositionCount(300);
    LineRendererExtensions::DrawCircleXZ(line, 2, 4);
    const std::vector<Vector3> expected{{2, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, -2}, {2, 0, 0}};
    ASSERT_EQ(line.PositionCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(line.GetPosition(i), expected[i])) << i;
    EXPECT_FALSE(line.UseWorldSpace);
}

TEST_F(LineRendererExtensionsTest, NoPointsToCloseTheLoopWithThrowsAndLeavesTheLine) {
    line.SetPositionCount(3);
    EXPECT_THROW(LineRendererExtensions::DrawCircleXZ(line, 1, 0), std::out_of_range);
    EXPECT_EQ(line.PositionCount(), 3);
}

} // namespace
