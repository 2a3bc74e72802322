/*
 * Checks the free vector functions against values that can be worked out by hand, mostly right
 * triangles and quarter turns. Beside the plain results, the tests fix what happens at the
 * degenerate inputs: zero-length vectors, parallel or opposite directions, steps longer than the
 * way left and a time step of zero. Results that must be handed back untouched or as true zero are
 * compared exactly, the rest within a tolerance. The damping tests call one function repeatedly
 * and pass the same velocity variable each time, because it carries the motion from step to step.
 */
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Math;
using Engine::Testing::Near;

namespace {
const Vector3 Right(1, 0, 0);
const Vector3 Up(0, 1, 0);
const Vector3 Forward(0, 0, 1);
} // namespace

TEST(MathVector, CrossOfRightAndUpIsForward) {
    // The cross product changes sign when its arguments are swapped, so both orders are checked to
    // fix the handedness of the axes.
    EXPECT_TRUE(Near(Cross(Right, Up), Forward));
    EXPECT_TRUE(Near(Cross(Up, Right), -Forward));
}

TEST(MathVector, EqualUsesTheSquaredDistanceThreshold) {
    // Squared, 9e-6 is 8.1e-11 and 1.1e-5 is 1.21e-10, so these two lines enclose the threshold
    // from both sides.
    EXPECT_TRUE(Equal(Vector3(0.0f), Vector3(9e-6f, 0, 0)));
    EXPECT_FALSE(Equal(Vector3(0.0f), Vector3(1.1e-5f, 0, 0)));
    EXPECT_TRUE(Equal(Vector2(1, 1), Vector2(1, 1 + 5e-6f)));
    EXPECT_FALSE(Equal(Vector2(0, 0), Vector2(0, 2e-5f)));
}

TEST(MathVector, NormalizeGivesZeroAtOrBelowTheThreshold) {
    EXPECT_TRUE(Near(Normalize(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0)));
    // A length of 9e-6 is treated as no direction and gives exact zero, while 2e-5 below is still
    // scaled up to full unit length.
    EXPECT_EQ(Normalize(Vector3(0.000009f, 0, 0)), Vector3(0.0f));
    EXPECT_EQ(Normalize(Vector3(0.0f)), Vector3(0.0f));
    EXPECT_TRUE(Near(Normalize(Vector3(2e-5f, 0, 0)), Right));
    EXPECT_TRUE(Near(Normalize(Vector2(3, 4)), Vector2(0.6f, 0.8f)));
    EXPECT_EQ(Normalize(Vector2(0, 0.000009f)), Vector2(0.0f));
}

TEST(MathVector, MagnitudeAndDistance) {
    EXPECT_FLOAT_EQ(Magnitude(Vector3(2, 3, 6)), 7.0f);
    EXPECT_FLOAT_EQ(SqrMagnitude(Vector3(2, 3, 6)), 49.0f);
    EXPECT_FLOAT_EQ(Magnitude(Vector2(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(SqrMagnitude(Vector2(3, 4)), 25.0f);
    // The points differ by (2, 3, 6), and 4 + 9 + 36 = 49 gives a distance of 7.
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(3, 4, 7)), 7.0f);
    EXPECT_FLOAT_EQ(Distance(Vector2(1, 1), Vector2(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
    EXPECT_FLOAT_EQ(Dot(Vector2(1, 2), Vector2(3, 4)), 11.0f);
}

TEST(MathVector, AngleIsUnsignedDegrees) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // The rows include unequal lengths, which must not affect the angle, and a zero vector, which
    // has no direction and is defined to give 0.
    const Case cases[] = {
        {Right, Up, 90},
        {Right, -Right, 180},
        {Right, Vector3(2, 2, 0), 45},
        {Vector3(1, 2, 3), Vector3(2, 4, 6), 0},
        {Vector3(0.0f), Up, 0},
        // A thousandth of a radian apart: float acos alone would be off by about 2e-3 degrees here.
        {Right, Vector3(1, 0.001f, 0), 0.0572957604f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Angle(c.from, c.to), c.degrees, 1e-4f) << c.degrees;
    }
    EXPECT_NEAR(Angle(Vector2(1, 0), Vector2(-1, 1)), 135.0f, 1e-4f);
}

TEST(MathVector, SignedAngle2DIsCounterClockwisePositive) {
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(0, -1)), -90.0f, 1e-4f);
    // At a half turn the two sides are equally near, so the sign is a convention: plus 180.
    EXPECT_NEAR(SignedAngle(Vector2(1, 0), Vector2(-1, 0)), 180.0f, 1e-4f);
}

TEST(MathVector, SignedAngle3DFollowsTheClockwiseYawConvention) {
    // A +90 yaw takes forward to right, so that is the positive sense about up.
    EXPECT_NEAR(SignedAngle(Forward, Right, Up), 90.0f, 1e-4f);
    // Swapping the vectors flips the sign, and so does reversing the axis; doing both, as in the
    // next line, restores it.
    EXPECT_NEAR(SignedAngle(Right, Forward, Up), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Right, Forward, -Up), 90.0f, 1e-4f);
}

TEST(MathVector, LerpClampsAndUnclampedExtrapolates) {
    Vector3 a(1, 2, 3), b(3, 2, -1);
    EXPECT_TRUE(Near(Lerp(a, b, 0.5f), Vector3(2, 2, 1)));
    EXPECT_TRUE(Near(Lerp(a, b, 2.0f), b));
    EXPECT_TRUE(Near(Lerp(a, b, -1.0f), a));
    // a + 2 * (b - a) = (1 + 4, 2 + 0, 3 - 8), past b, where the clamped form stops.
    EXPECT_TRUE(Near(LerpUnclamped(a, b, 2.0f), Vector3(5, 2, -5)));
    EXPECT_TRUE(Near(Lerp(Vector2(0, 0), Vector2(2, 4), 1.5f), Vector2(2, 4)));
    EXPECT_TRUE(Near(LerpUnclamped(Vector2(0, 0), Vector2(2, 4), 1.5f), Vector2(3, 6)));
}

TEST(MathVector, SlerpTurnsAndBlendsLength) {
    // Direction and length blend separately: halfway between lengths 1 and 2 is 1.5, and at 45
    // degrees each component is 1.5 * 0.7071 = 1.0607.
    EXPECT_TRUE(Near(Slerp(Right, Vector3(0, 0, 2), 0.5f), Vector3(1.0606601f, 0, 1.0606601f)));
    EXPECT_TRUE(Near(Slerp(Right, Vector3(0, 0, 2), 1.5f), Vector3(0, 0, 2)));
    EXPECT_TRUE(Near(Slerp(Right, Vector3(0, 0, 2), -1.0f), Right));
    // Parallel or zero-length ends blend in a straight line.
    EXPECT_TRUE(Near(Slerp(Right, Vector3(3, 0, 0), 0.5f), Vector3(2, 0, 0)));
    EXPECT_TRUE(Near(Slerp(Vector3(0.0f), Vector3(2, 0, 0), 0.25f), Vector3(0.5f, 0, 0)));
}

TEST(MathVector, SlerpBetweenOppositeVectorsTurnsAboutAPerpendicular) {
    // Opposite vectors span no single plane, so the axis has to be chosen. The length still
    // blends, (1 + 3) / 2 = 2, whichever axis is taken.
    Vector3 halfway = Slerp(Right, Vector3(-3, 0, 0), 0.5f);
    EXPECT_NEAR(Magnitude(halfway), 2.0f, 1e-5f);
    EXPECT_NEAR(Dot(halfway, Right), 0.0f, 1e-5f);
    EXPECT_NEAR(halfway.y, 0.0f, 1e-5f) << "a turn between ground directions stays on the ground";
}

TEST(MathVector, MoveTowardsStepsAlongTheLineWithoutOvershooting) {
    // The way is 5 long, so a step of 2.5 covers half of it; the step of 6 in the next line ends
    // on the target.
    EXPECT_TRUE(Near(MoveTowards(Vector3(0.0f), Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
    EXPECT_TRUE(Near(MoveTowards(Vector3(0.0f), Vector3(3, 4, 0), 6.0f), Vector3(3, 4, 0)));
    // With no distance left there is no direction to divide out, and the point must come back
    // unchanged.
    EXPECT_TRUE(Near(MoveTowards(Vector3(1, 1, 1), Vector3(1, 1, 1), 1.0f), Vector3(1, 1, 1)));
    EXPECT_TRUE(Near(MoveTowards(Vector2(0, 0), Vector2(0, 4), 1.0f), Vector2(0, 1)));
    EXPECT_TRUE(Near(MoveTowards(Vector2(0, 0), Vector2(0, 4), 9.0f), Vector2(0, 4)));
}

TEST(MathVector, RotateTowardsLimitsTurnAndLengthChange) {
    struct Case {
        Vector3 current, target;
        float maxRadians, maxMagnitude;
        Vector3 expected;
    };
    // Turn and length have separate limits. In the second row PI is more than the quarter turn
    // needed, but length may only go from 2 to 3; with a limit of 10 it ends at 5, not 12.
    const Case cases[] = {
        {Right, Forward, PI / 4, 0, Vector3(0.70710677f, 0, 0.70710677f)},
        {Vector3(2, 0, 0), Vector3(0, 0, 5), PI, 1, Vector3(0, 0, 3)},
        {Vector3(2, 0, 0), Vector3(0, 0, 5), PI, 10, Vector3(0, 0, 5)},
        // Parallel or zero-length: a straight move limited by the magnitude delta.
        {Right, Vector3(4, 0, 0), 1, 1, Vector3(2, 0, 0)},
        {Vector3(0.0f), Vector3(0, 0, 5), 1, 2, Vector3(0, 0, 2)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected));
    }
}

TEST(MathVector, RotateTowardsAnOppositeVectorStillTurns) {
    // A quarter-turn limit on a half-turn way must end perpendicular to the start, about whichever
    // axis is chosen, and a length limit of 0 keeps it a unit vector.
    Vector3 turned = RotateTowards(Right, -Right, PI / 2, 0);
    EXPECT_NEAR(Magnitude(turned), 1.0f, 1e-6f);
    EXPECT_NEAR(Dot(turned, Right), 0.0f, 1e-6f);
    EXPECT_TRUE(Near(RotateTowards(Right, -Right, PI, 0), -Right));
}

TEST(MathVector, OrthogonalIsAUnitPerpendicularPreferringUp) {
    // Up and its negative are parallel to the preferred answer and need another one; the last
    // vector is nearly parallel, where a badly scaled result would show.
    const Vector3 cases[] = {Right, Forward, Up, Vector3(0, -3, 0), Vector3(1, 2, 3), Vector3(0.01f, 1, 0)};
    for (Vector3 v : cases) {
        Vector3 o = Orthogonal(v);
        EXPECT_NEAR(Magnitude(o), 1.0f, 1e-6f);
        // The input is normalized first so that its length does not magnify the rounding error.
        EXPECT_NEAR(Dot(o, Normalize(v)), 0.0f, 1e-6f);
    }
    EXPECT_TRUE(Near(Orthogonal(Vector3(5, 0, 5)), Up));
    EXPECT_EQ(Orthogonal(Vector3(0.0f)), Vector3(0.0f));
}

TEST(MathVector, ProjectionsAndReflection) {
    // The axis need not be a unit vector: (4 * 2) / (2 * 2) = 2, and twice (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Project(Vector3(3, 4, 5), Vector3(0.0f)), Vector3(0.0f)));
    EXPECT_TRUE(Near(ProjectOnPlane(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(3, 0, 5)));
    EXPECT_TRUE(Near(Reflect(Vector3(1, -1, 0), Up), Vector3(1, 1, 0)));
}

TEST(MathVector, ClampMagnitudeShortensOnlyLongVectors) {
    EXPECT_TRUE(Near(ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0)));
    EXPECT_TRUE(Near(ClampMagnitude(Vector3(3, 4, 0), 10.0f), Vector3(3, 4, 0)));
    EXPECT_TRUE(Near(ClampMagnitude(Vector2(0, 4), 1.0f), Vector2(0, 1)));
    EXPECT_TRUE(Near(Scale(Vector3(1, 2, 3), Vector3(2, -1, 0.5f)), Vector3(2, -2, 1.5f)));
}

TEST(MathVector, SmoothDampAlongAnAxisMatchesTheScalarSequence) {
    Vector3 velocity(0.0f);
    // The velocity is both read and written, so the second call only gives the expected value if
    // it receives what this one left there.
    Vector3 value = SmoothDamp(Vector3(0.0f), Vector3(10, 0, 0), velocity, 1.0f, Infinity, 0.02f);
    EXPECT_TRUE(Near(value, Vector3(0.00752258f, 0, 0), 1e-7f));
    EXPECT_TRUE(Near(velocity, Vector3(0.76865208f, 0, 0)));
    value = SmoothDamp(value, Vector3(10, 0, 0), velocity, 1.0f, Infinity, 0.02f);
    EXPECT_TRUE(Near(value, Vector3(0.02980995f, 0, 0), 1e-7f));
    EXPECT_TRUE(Near(velocity, Vector3(1.47706509f, 0, 0)));
    // Two steps are already done, so this brings the total to 50, or one second of simulated time.
    for (int step = 2; step < 50; ++step) {
        value = SmoothDamp(value, Vector3(10, 0, 0), velocity, 1.0f, Infinity, 0.02f);
    }
    EXPECT_TRUE(Near(value, Vector3(5.9345083f, 0, 0), 2e-6f));
}

TEST(MathVector, SmoothDampLimitsSpeedByLengthNotPerComponent) {
    // The target is 50 away along (0.6, 0.8, 0), so a scalar run towards 50 with the same settings
    // must give the distance covered. Limiting x and y separately would bend the path off that
    // line.
    const Vector3 target(30, 40, 0);
    Vector3 velocity(0.0f), value(0.0f);
    float scalarVelocity = 0.0f, scalarValue = 0.0f;
    for (int step = 0; step < 100; ++step) {
        value = SmoothDamp(value, target, velocity, 0.5f, 2.0f, 0.02f);
        scalarValue = SmoothDamp(scalarValue, 50.0f, scalarVelocity, 0.5f, 2.0f, 0.02f);
    }
    EXPECT_TRUE(Near(value, Vector3(0.6f, 0.8f, 0) * scalarValue, 1e-5f));
}

TEST(MathVector, SmoothDampStopsAtTheTargetAndIgnoresAZeroStep) {
    // At this speed one step would cover 100 * 0.02 = 2 units with only 0.01 left to go. The value
    // must land on the target exactly and the velocity be cleared.
    Vector3 velocity(100, 0, 0);
    EXPECT_EQ(SmoothDamp(Vector3(9.99f, 0, 0), Vector3(10, 0, 0), velocity, 1.0f, Infinity, 0.02f),
              Vector3(10, 0, 0));
    EXPECT_EQ(velocity, Vector3(0.0f));

    // Nonzero components show that a zero time step leaves the velocity alone as well as the
    // position.
    velocity = Vector3(1, 2, 3);
    EXPECT_EQ(SmoothDamp(Vector3(1, 1, 1), Vector3(5, 5, 5), velocity, 1.0f, Infinity, 0.0f),
              Vector3(1, 1, 1));
    EXPECT_EQ(velocity, Vector3(1, 2, 3));
}
