#include "core/utils/GeometryUtility.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using Core::GeometryUtility;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

TEST(GeometryUtility, ProjectPointOnLineTakesTheDirectionAsGiven) {
    EXPECT_TRUE(Near(GeometryUtility::ProjectPointOnLine({0, 1, 0}, {0, 0, 1}, {3, 4, 5}), Vector3(0, 1, 5)));
    EXPECT_TRUE(
        Near(GeometryUtility::ProjectPointOnLine({0, 1, 0}, {0, 0, 1}, {3, 4, -5}), Vector3(0, 1, -5)));
    // A direction of length 2 is not normalised: the offset along the line comes out four times as far.
    EXPECT_TRUE(Near(GeometryUtility::ProjectPointOnLine({1, 0, 0}, {2, 0, 0}, {3, 5, 0}), Vector3(9, 0, 0)));
}

TEST(GeometryUtility, ProjectPointOnLineSegmentClampsToTheEnds) {
    const struct {
        Vector3 From, To, Point, Expected;
    } cases[] = {
        {{0, 0, 0}, {10, 0, 0}, {15, 3, 0}, {10, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {-4, 1, 0}, {0, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {4, 5, 0}, {4, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {10, -2, 7}, {10, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, {0, 9, 0}, {0, 0, 0}},
        {{1, 1, 1}, {3, 3, 1}, {3, 1, 5}, {2, 2, 1}},
        {{1, 1, 1}, {3, 3, 1}, {9, 9, 9}, {3, 3, 1}},
        // Segments of length 0.00001 or less have no direction: everything goes to the first end.
        {{2, 3, 4}, {2, 3, 4}, {7, 7, 7}, {2, 3, 4}},
        {{2, 3, 4}, {2.000005f, 3, 4}, {7, 7, 7}, {2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(
            Near(GeometryUtility::ProjectPointOnLineSegment(c.From, c.To, c.Point), c.Expected, 1e-5f))
            << "point (" << c.Point.x << ", " << c.Point.y << ", " << c.Point.z << ")";
}

TEST(GeometryUtility, PointOnWhichSideOfLineSegment) {
    const Vector3 from(0, 0, 0), to(10, 0, 0);
    const struct {
        Vector3 Point;
        int Side;
    } cases[] = {
        {{5, 0, 0}, 0},
        // The far end still counts as over the segment; at the first end the dot product is 0.
        {{10, 0, 0}, 0},
        {{0, 0, 0}, 1},
        {{10.5f, 0, 0}, 2},
        {{-3, 0, 0}, 1},
        {{0, 4, 0}, 1},
        // Over the segment, but farther from the first end than the segment is long.
        {{5, 9, 0}, 2},
        {{5, 8, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeometryUtility::PointOnWhichSideOfLineSegment(from, to, c.Point), c.Side)
            << "point (" << c.Point.x << ", " << c.Point.y << ", " << c.Point.z << ")";
}

} // namespace
