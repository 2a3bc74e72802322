/*
 * Pins boxes, rectangles and colours to small hand-worked values, with a tolerance for the vector
 * results and exact equality for rectangle edges and blended colours.
 */
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Engine;
using Engine::Testing::Near;

TEST(MathBounds, EncapsulateGrowsToCoverPointsAndBoxes) {
    // The second argument is the half size, so this box runs from -1 to 1; taking in x = 3 moves
    // the centre to (-1 + 3) / 2 = 1.
    Bounds box{Vector3(0.0f), Vector3(1.0f)};
    box.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(Near(box.min(), Vector3(-1, -1, -1)));
    EXPECT_TRUE(Near(box.max(), Vector3(3, 1, 1)));
    EXPECT_TRUE(Near(box.center, Vector3(1, 0, 0)));

    box.Encapsulate(Bounds{Vector3(0, -5, 0), Vector3(0.5f)});
    EXPECT_TRUE(Near(box.min(), Vector3(-1, -5.5f, -1)));
    EXPECT_TRUE(Near(box.size(), Vector3(4, 6.5f, 2)));

    box.Encapsulate(Vector3(0.0f));
    EXPECT_TRUE(Near(box.size(), Vector3(4, 6.5f, 2))) << "an inside point changes nothing";
}

TEST(MathBounds, ContainsIncludesTheFaces) {
    Bounds box{Vector3(1, 1, 1), Vector3(1, 2, 3)};
    EXPECT_TRUE(box.Contains(Vector3(1, 1, 1)));
    EXPECT_TRUE(box.Contains(Vector3(2, 3, 4)));
    EXPECT_TRUE(box.Contains(Vector3(0, -1, -2)));
    EXPECT_FALSE(box.Contains(Vector3(2.01f, 1, 1)));
    EXPECT_FALSE(box.Contains(Vector3(1, 1, -2.01f)));
}

TEST(MathRect, ContainsIsHalfOpen) {
    // Corner first, then width and height: the excluded edges lie at 1 + 3 = 4 and 2 + 4 = 6.
    Rect r{1, 2, 3, 4};
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));
    EXPECT_TRUE(r.Contains(Vector2(3.9f, 5.9f)));
    EXPECT_FALSE(r.Contains(Vector2(4, 3)));
    EXPECT_FALSE(r.Contains(Vector2(2, 6)));
    EXPECT_TRUE(Near(r.center(), Vector2(2.5f, 4)));
    EXPECT_EQ(r.xMax(), 4.0f);
    EXPECT_EQ(r.yMax(), 6.0f);
}

TEST(MathColor, LerpClampsPerChannel) {
    // Black is opaque, so alpha blends as well, from 1 to 0.
    Color mid = Math::Lerp(Color::Black(), Color(1, 0.5f, 0, 0), 0.5f);
    EXPECT_EQ(mid, Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(Math::Lerp(Color::Red(), Color::Blue(), 2.0f), Color::Blue());
    EXPECT_EQ(Math::Lerp(Color::Red(), Color::Blue(), -1.0f), Color::Red());
}
