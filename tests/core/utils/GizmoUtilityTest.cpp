/*
 * Draws circles with the gizmo helper and reads back the lines that DebugDraw has collected. That
 * list is static and shared by the tests, so the fixture empties it before and after each one, and
 * the loop check compares it by index from the first line.
 */
#include "core/utils/GizmoUtility.h"

#include "engine/render/DebugDraw.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using Core::GizmoUtility;
using Engine::DebugDraw;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class GizmoUtilityTest : public testing::Test {
protected:
    GizmoUtilityTest() { DebugDraw::Clear(); }
    ~GizmoUtilityTest() override { DebugDraw::Clear(); }

    // Line i must run from corner i to corner i + 1, and the modulo sends the last line back to
    // corner 0. The size is asserted first, because a shorter list would be read past its end.
    static void ExpectLoop(const std::vector<Vector3>& corners) {
        const auto& lines = DebugDraw::Lines();
        ASSERT_EQ(lines.size(), corners.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            EXPECT_TRUE(Near(lines[i].From, corners[i], 1e-5f)) << "line " << i;
            EXPECT_TRUE(Near(lines[i].To, corners[(i + 1) % corners.size()], 1e-5f)) << "line " << i;
        }
    }
};

TEST_F(GizmoUtilityTest, CircleXZLiesInTheHorizontalPlaneThroughTheCentre) {
    GizmoUtility::DrawCircleXZ({1, 2, 3}, 2, 4, Engine::Color::Blue());
    // With centre (1, 2, 3) and radius 2, y stays 2 while angle 0 gives x = 3 and a quarter turn
    // gives z = 5.
    ExpectLoop({{3, 2, 3}, {1, 2, 5}, {-1, 2, 3}, {1, 2, 1}});
    EXPECT_EQ(DebugDraw::Lines()[0].LineColor, Engine::Color::Blue());
}

TEST_F(GizmoUtilityTest, CircleXYLiesInTheVerticalPlaneThroughTheCentre) {
    GizmoUtility::DrawCircleXY({1, 2, 3}, 2, 4);
    ExpectLoop({{3, 2, 3}, {1, 4, 3}, {-1, 2, 3}, {1, 0, 3}});
}

TEST_F(GizmoUtilityTest, DefaultIs200Segments) {
    GizmoUtility::DrawCircleXZ({0, 0, 0}, 1);
    EXPECT_EQ(DebugDraw::Lines().size(), 200u);
}

TEST_F(GizmoUtilityTest, NoSegmentsThrowsOutOfRangeAndDrawsNothing) {
    EXPECT_THROW(GizmoUtility::DrawCircleXZ({0, 0, 0}, 1, 0), std::out_of_range);
    EXPECT_THROW(GizmoUtility::DrawCircleXY({0, 0, 0}, 1, 0), std::out_of_range);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

} // namespace
