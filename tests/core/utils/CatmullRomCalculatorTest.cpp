/*
 * Checks a Catmull-Rom spline at three levels: one position on one segment, the point list of a
 * whole path, and a path extended at both ends by mirrored points. A segment takes four control
 * points and runs between the middle two. An open path therefore needs extra points at its ends to
 * reach its first and last control points, while a closed one borrows them from the other end of
 * its list. Expected values come from a parabola, from straight lines or from the single-segment
 * function itself.
 */
#include "core/utils/CatmullRomCalculator.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Core::CatmullRomCalculator;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// Samples of y = x² at x = 0, 1, 2, 3. A uniform Catmull-Rom segment takes its end slopes from central
// differences, which are exact for a parabola, so the segment between x = 1 and x = 2 is the parabola
// itself.
const std::vector<Vector3> Parabola = {{0, 0, 0}, {1, 1, 0}, {2, 4, 0}, {3, 9, 0}};

Vector3 OnParabola(float x) { return {x, x * x, 0}; }

TEST(CatmullRomCalculator, GetCatmullRomPositionRunsFromTheSecondPointToTheThird) {
    // The outer points are deliberately uneven: they shape the slopes but must not move the two
    // ends of the segment.
    const Vector3 p0(-1, 5, 2), p1(0, 0, 0), p2(4, 1, -3), p3(6, 6, 6);
    EXPECT_TRUE(Near(CatmullRomCalculator::GetCatmullRomPosition(0, p0, p1, p2, p3), p1));
    EXPECT_TRUE(Near(CatmullRomCalculator::GetCatmullRomPosition(1, p0, p1, p2, p3), p2, 1e-5f));
    // The segment starts at x = 1, so t = 0.25 has to give x = 1.25 and y = 1.5625.
    for (float t : {0.25f, 0.5f, 0.8f})
        EXPECT_TRUE(Near(CatmullRomCalculator::GetCatmullRomPosition(t, Parabola[0], Parabola[1], Parabola[2],
                                                                     Parabola[3]),
                         OnParabola(1 + t), 1e-5f))
            << "t = " << t;
}

TEST(CatmullRomCalculator, AnOpenPathLeavesOutTheEndSegments) {
    const std::vector<Vector3> points = CatmullRomCalculator::CalculatePoints(Parabola, false, 0.25f);
    // Four control points leave one segment, from the second to the third. Steps of 0.25 sample it
    // at 0, 0.25, 0.5, 0.75 and 1, which makes 5 points.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], Parabola[1]);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_TRUE(Near(points[i], OnParabola(1 + 0.25f * static_cast<float>(i)), 1e-5f)) << "point " << i;
}

// Segment k runs from point k to point k + 1 and borrows its outer neighbours across the ends of the list.
TEST(CatmullRomCalculator, AClosedPathWrapsAroundToTheFirstPoint) {
    const std::vector<Vector3> control = {{0, 0, 0}, {4, 0, 1}, {4, 3, 2}, {0, 3, -1}};
    const std::vector<Vector3> points = CatmullRomCalculator::CalculatePoints(control, true, 0.25f);
    // 4 segments of 5 points each. Both ends of a segment are stored, so every joint appears twice
    // in a row and the first control point returns at the very end.
    ASSERT_EQ(points.size(), 20u);
    // Each row holds the four control indices of one segment in argument order; the curve runs
    // from the second to the third. Segment 0 borrows point 3 from the end of the list.
    const int neighbours[4][4] = {{3, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}};
    for (int segment = 0; segment < 4; ++segment) {
        const int* n = neighbours[segment];
        const size_t first = static_cast<size_t>(segment) * 5;
        EXPECT_EQ(points[first], control[static_cast<size_t>(n[1])]) << "segment " << segment;
        for (int i = 1; i <= 4; ++i) {
            const Vector3 expected = CatmullRomCalculator::GetCatmullRomPosition(
                0.25f * static_cast<float>(i), control[static_cast<size_t>(n[0])],
                control[static_cast<size_t>(n[1])], control[static_cast<size_t>(n[2])],
                control[static_cast<size_t>(n[3])]);
            EXPECT_TRUE(Near(points[first + static_cast<size_t>(i)], expected)) << "segment " << segment;
        }
    }
    EXPECT_TRUE(Near(points.back(), control[0], 1e-5f));
}

TEST(CatmullRomCalculator, PointCountsFollowTheSegmentsAndTheResolution) {
    // Only the number of points matters for these cases, so they simply lie one unit apart on the
    // x axis.
    auto line = [](int n) {
        std::vector<Vector3> points;
        for (int i = 0; i < n; ++i)
            points.push_back({static_cast<float>(i), 0, 0});
        return points;
    };
    // An open path of n points has n - 3 segments, or none below four points; a closed one has n.
    // Each segment gives one point more than the whole steps that fit into it. For 6 open points
    // at 0.3 that is 3 segments with 3 steps each, so 3 * 4 = 12.
    const struct {
        int Points;
        bool Loop;
        float Resolution;
        size_t Expected;
    } cases[] = {
        {4, false, 0.25f, 5},
        {5, false, 0.25f, 10},
        {3, false, 0.25f, 0},
        {2, false, 0.25f, 0},
        {6, false, 0.3f, 12},
        {2, true, 0.5f, 6},
        {0, true, 0.25f, 0},
        {4, false, 1.0f, 2},
        // No whole number of steps fits: each segment gives its start point only.
        {4, false, 2.0f, 1},
        {4, false, 0.0f, 1},
        {4, false, -0.5f, 1},
        {4, true, 0.0f, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatmullRomCalculator::CalculatePoints(line(c.Points), c.Loop, c.Resolution).size(),
                  c.Expected)
            << c.Points << " points, loop " << c.Loop << ", resolution " << c.Resolution;
}

TEST(CatmullRomCalculator, AClosedPathOfOnePointHasNoNeighbourToWrapTo) {
    EXPECT_THROW(CatmullRomCalculator::CalculatePoints({{1, 2, 3}}, true, 0.5f), std::out_of_range);
    // The same single point is no error on an open path, which just has no segment to sample.
    EXPECT_TRUE(CatmullRomCalculator::CalculatePoints({{1, 2, 3}}, false, 0.5f).empty());
}

TEST(CatmullRomCalculator, ExtrapolateTwoPointsMirrorsTheFirstBeyondTheSecond) {
    // The result is twice the second point minus the first: 2 * 2 - 1 = 3, 2 * 4 - 2 = 6 and 2 * 6
    // - 3 = 9. Two equal points give that point again.
    EXPECT_TRUE(Near(CatmullRomCalculator::ExtrapolateTwoPoints({1, 2, 3}, {2, 4, 6}), Vector3(3, 6, 9)));
    EXPECT_TRUE(Near(CatmullRomCalculator::ExtrapolateTwoPoints({5, 5, 5}, {5, 5, 5}), Vector3(5, 5, 5)));
}

TEST(CatmullRomCalculator, ExtrapolatedPathsRunFromTheFirstPointGivenToTheLast) {
    std::vector<Vector3> control = {{0, 0, 0}, {4, 0, 0}};
    const std::vector<Vector3> points =
        CatmullRomCalculator::CalculatePointsExtrapolated(control, false, 0.25f);
    // The new first point is 2 * 0 - 4 = -4 and the new last one 2 * 4 - 0 = 8, so the path now
    // covers the whole stretch between the original two points.
    EXPECT_EQ(control, (std::vector<Vector3>{{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}, {8, 0, 0}}))
        << "the caller's list grows by the two mirrored points";
    ASSERT_EQ(points.size(), 5u);
    // The four control points are evenly spaced on a line, so each step of 0.25 advances 0.25 * 4
    // = 1 unit.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_TRUE(Near(points[i], Vector3(static_cast<float>(i), 0, 0), 1e-5f)) << "point " << i;

    std::vector<Vector3> three = {{0, 0, 0}, {1, 1, 0}, {2, 4, 0}};
    const std::vector<Vector3> longer = CatmullRomCalculator::CalculatePointsExtrapolated(three, false, 0.5f);
    // Three points grow to five, which gives 2 segments of 3 points at steps of 0.5.
    ASSERT_EQ(longer.size(), 6u);
    EXPECT_EQ(longer.front(), Vector3(0, 0, 0));
    EXPECT_TRUE(Near(longer.back(), Vector3(2, 4, 0), 1e-5f));
}

TEST(CatmullRomCalculator, ExtrapolationOfFewerThanTwoPointsFailsBeforeChangingTheList) {
    for (const std::vector<Vector3>& given : {std::vector<Vector3>{}, std::vector<Vector3>{{1, 2, 3}}}) {
        std::vector<Vector3> points = given;
        EXPECT_THROW(CatmullRomCalculator::CalculatePointsExtrapolated(points, false, 0.25f),
                     std::out_of_range);
        // The list must be as it was after the exception, so a caller that catches it does not
        // keep a half-extended path.
        EXPECT_EQ(points, given);
    }
}

} // namespace
