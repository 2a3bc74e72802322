/*
 * Compares generated circle and arc points with lists worked out by hand. Most cases go through
 * one point-by-point check, so order matters as much as position. A count of zero gives an empty
 * list, while a negative count throws.
 */
#include "core/utils/MathUtility.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using Core::MathUtility;
using Engine::Vector2;
using Engine::Testing::Near;

namespace {

constexpr float Tolerance = 1e-6f;

void ExpectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected) {
    // A mismatch returns from this helper only, which keeps the loop from reading past the shorter
    // list; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(Near(actual[i], expected[i], Tolerance)) << "point " << i;
}

TEST(MathUtility, CirclePointsStartOnThePositiveXAxisAndRunCounterClockwise) {
    ExpectPoints(MathUtility::GetCirclePoints(4, 2), {{2, 0}, {0, 2}, {-2, 0}, {0, -2}});
    ExpectPoints(MathUtility::GetCirclePoints(1), {{1, 0}});
    EXPECT_TRUE(MathUtility::GetCirclePoints(0).empty());
    for (const Vector2& p : MathUtility::GetCirclePoints(200, 3.5f))
        EXPECT_NEAR(std::hypot(p.x, p.y), 3.5f, 1e-5f);
}

TEST(MathUtility, SectorPointsStepAcrossTheArcWithoutReachingItsEnd) {
    // The sine and cosine of 45 degrees, for the diagonal points.
    const float h = std::sqrt(0.5f);
    struct Case {
        int Count;
        float From, To, Radius;
        std::vector<Vector2> Expected;
    };
    // The step is (To - From) / Count, so the end angle is not produced: 4 points from 90 to 270
    // fall at 90, 135, 180 and 225 degrees. From 90 to 0 with 3 points the step is -30, giving 90,
    // 60 and 30.
    const Case cases[] = {
        {2, 0, 180, 1, {{1, 0}, {0, 1}}},
        {4, 90, 270, 2, {{0, 2}, {-2 * h, 2 * h}, {-2, 0}, {-2 * h, -2 * h}}},
        {3, 90, 0, 1, {{0, 1}, {0.5f, std::sqrt(0.75f)}, {std::sqrt(0.75f), 0.5f}}}, // clockwise
        {1, 45, 360, 1, {{h, h}}},
        {0, 0, 90, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " points " << c.From << ".." << c.To);
        ExpectPoints(MathUtility::GetCircleSectorPoints(c.Count, c.From, c.To, c.Radius), c.Expected);
    }
}

TEST(MathUtility, NegativeCountsThrow) {
    EXPECT_THROW(MathUtility::GetCirclePoints(-1), std::out_of_range);
    EXPECT_THROW(MathUtility::GetCircleSectorPoints(-2, 0, 90), std::out_of_range);
}

} // namespace
