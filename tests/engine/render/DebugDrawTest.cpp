/*
 * Checks the list of debug lines that drawing calls add to and Clear empties. The list is global,
 * so the fixture empties it before and after each test. Tests draw, then read the recorded lines
 * back to check their order, the limit on their number and the shape of a wire sphere.
 */
#include "engine/render/DebugDraw.h"

#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::Testing::Near;

namespace {

class DebugDrawTest : public testing::Test {
protected:
    DebugDrawTest() { DebugDraw::Clear(); }
    ~DebugDrawTest() override { DebugDraw::Clear(); }
};

TEST_F(DebugDrawTest, RecordsLinesInOrderUntilCleared) {
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::Red());
    // A line drawn without a colour is recorded as white.
    DebugDraw::Line({1, 0, 0}, {1, 1, 0});
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    EXPECT_TRUE(Near(DebugDraw::Lines()[0].To, Vector3(1, 0, 0)));
    EXPECT_EQ(DebugDraw::Lines()[0].LineColor, Color::Red());
    EXPECT_TRUE(Near(DebugDraw::Lines()[1].From, Vector3(1, 0, 0)));
    EXPECT_EQ(DebugDraw::Lines()[1].LineColor, Color::White());

    DebugDraw::Clear();
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST_F(DebugDrawTest, UnclearedListStopsAtItsLimitKeepingTheOldestLines) {
    // Each line carries its number in From.x. If the newest lines pushed out the oldest, the last
    // one would read MaxLines + 9 instead of MaxLines - 1.
    for (size_t i = 0; i < DebugDraw::MaxLines + 10; ++i)
        DebugDraw::Line({static_cast<float>(i), 0, 0}, {0, 0, 0});
    ASSERT_EQ(DebugDraw::Lines().size(), DebugDraw::MaxLines);
    EXPECT_FLOAT_EQ(DebugDraw::Lines().back().From.x, static_cast<float>(DebugDraw::MaxLines - 1));

    DebugDraw::Clear();
    DebugDraw::Line({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
}

TEST_F(DebugDrawTest, WireSphereIsClosedCirclesOnTheSphere) {
    const Vector3 center(1, 2, 3);
    DebugDraw::WireSphere(center, 0.5f, Color::Green());
    const auto& lines = DebugDraw::Lines();
    ASSERT_FALSE(lines.empty());
    // Collects the largest distance from the centre along each axis. Circles lying in a single
    // plane would leave one axis at zero.
    Vector3 reach(0.0f);
    for (const DebugLine& line : lines) {
        EXPECT_NEAR(Math::Distance(line.From, center), 0.5f, 1e-5f);
        EXPECT_NEAR(Math::Distance(line.To, center), 0.5f, 1e-5f);
        EXPECT_EQ(line.LineColor, Color::Green());
        reach = glm::max(reach, glm::abs(line.From - center));
    }
    EXPECT_TRUE(Near(reach, Vector3(0.5f), 1e-5f)) << "every axis is spanned";
    // Each circle ends where it began.
    const size_t perCircle = lines.size() / 3;
    for (size_t c = 0; c < 3; ++c)
        EXPECT_TRUE(Near(lines[c * perCircle + perCircle - 1].To, lines[c * perCircle].From, 1e-5f)) << c;
}

} // namespace
