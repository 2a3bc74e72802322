/*
 * Pins the conventions of the quaternion maths: turning direction, Euler order, read-back ranges,
 * thresholds and the answers for degenerate input. Angles are in degrees, with x right, y up and z
 * forward. The tests usually build a rotation with one function and check it through another, such
 * as Rotate, EulerAngles or Angle, or against literal components. Near is sensitive to the sign of
 * a quaternion while Angle is not, which decides which of them a check can use.
 */
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Math;
using Engine::Testing::AnglesNear;
using Engine::Testing::Near;

namespace {
const Vector3 Right(1, 0, 0);
const Vector3 Up(0, 1, 0);
const Vector3 Forward(0, 0, 1);
} // namespace

TEST(MathQuaternion, PositiveAnglesTurnClockwiseSeenFromTheAxisTip) {
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 in, out;
    };
    // An Euler triple is pitch about x, yaw about y and roll about z. The last three cases repeat
    // such turns with AngleAxis, so both ways of building must agree on the direction.
    const Case cases[] = {
        {"yaw forward", Euler(0, 90, 0), Forward, Right}, {"yaw right", Euler(0, 90, 0), Right, -Forward},
        {"pitch forward", Euler(90, 0, 0), Forward, -Up}, {"roll right", Euler(0, 0, 90), Right, Up},
        {"axis yaw", AngleAxis(90, Up), Forward, Right},  {"axis pitch", AngleAxis(90, Right), Forward, -Up},
        {"axis roll", AngleAxis(90, Forward), Right, Up},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Rotate(c.rotation, c.in), c.out)) << c.name;
        EXPECT_TRUE(Near(c.rotation * c.in, c.out)) << c.name;
    }
}

TEST(MathQuaternion, IdentityIsXyzw0001AndProductsApplyTheRightFactorFirst) {
    EXPECT_TRUE(Near(Identity(), Vector4(0, 0, 0, 1)));
    // Yaw then pitch: forward goes right, and pitch leaves right alone.
    EXPECT_TRUE(Near(Rotate(Euler(90, 0, 0) * Euler(0, 90, 0), Forward), Right));
    // Pitch comes first here and takes forward to down, which a yaw about the vertical leaves
    // alone.
    EXPECT_TRUE(Near(Rotate(Euler(0, 90, 0) * Euler(90, 0, 0), Forward), -Up));
}

TEST(MathQuaternion, EulerComposesRollThenPitchThenYaw) {
    EXPECT_TRUE(Near(Euler(10, 20, 30), Vector4(0.12767944f, 0.14487813f, 0.23929833f, 0.95154852f)));
    EXPECT_TRUE(
        Near(Euler(Vector3(10, 20, 30)), Vector4(0.12767944f, 0.14487813f, 0.23929833f, 0.95154852f)));
    EXPECT_TRUE(Near(Euler(0, 90, 0), Vector4(0, 0.70710677f, 0, 0.70710677f)));
    // Read from the right, the product applies roll 30, then pitch 10, then yaw 20.
    EXPECT_TRUE(Near(Euler(10, 20, 30), Euler(0, 20, 0) * Euler(10, 0, 0) * Euler(0, 0, 30)));
}

TEST(MathQuaternion, FullTurnIsTheNegatedIdentity) {
    // A quaternion holds the sine and cosine of half the angle, so w = cos 180° = -1. The sine of
    // pi rounded to a float is about -8.74e-8, not zero.
    Quaternion fullTurn = Euler(360, 0, 0);
    EXPECT_NEAR(fullTurn.x, -8.74e-8f, 1e-9f);
    EXPECT_TRUE(Near(fullTurn, Vector4(0, 0, 0, -1)));
    // Same rotation, yet not Equal: equality deliberately has no absolute value, while Angle does.
    EXPECT_FALSE(Equal(fullTurn, Identity()));
    EXPECT_EQ(Angle(fullTurn, Identity()), 0.0f);
}

TEST(MathQuaternion, EqualAndAngleUseTheDotThreshold) {
    // The dot product of unit quaternions is the cosine of half the angle between them: about 1 -
    // 3.8e-7 for 0.1 degrees and 1 - 1.5e-6 for 0.2. The threshold lies between the two, and on
    // the near side of it Angle reads exactly 0.
    EXPECT_TRUE(Equal(Identity(), AngleAxis(0.1f, Up)));
    EXPECT_FALSE(Equal(Identity(), AngleAxis(0.2f, Up)));
    EXPECT_EQ(Angle(Identity(), AngleAxis(0.1f, Up)), 0.0f);
    EXPECT_NEAR(Angle(Identity(), AngleAxis(0.2f, Up)), 0.2f, 1e-4f);
    EXPECT_NEAR(Angle(Identity(), AngleAxis(1.0f, Up)), 1.0f, 1e-4f);
    EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, 1e-4f);
    // 270 degrees one way is 90 the other, and Angle reports the smaller.
    EXPECT_NEAR(Angle(Identity(), AngleAxis(270, Up)), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Euler(0, 30, 0), Euler(0, 30, 0) * AngleAxis(50, Vector3(1, 2, 3))), 50.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Dot(Identity(), Euler(0, 90, 0)), 0.70710677f);
}

TEST(MathQuaternion, EulerAnglesReadBackFoldedIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // Pitch reads back within 90 degrees of level, so 150 becomes 180 - 150 = 30 while yaw and
    // roll gain 180 each: 35 gives 215 and 45 gives 225. Whole turns drop out, so 400 reads 40.
    // The limit of 1e-4 radians is about 0.0057 degrees, hence -0.005 stays negative and -0.01
    // becomes 359.99.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{150, 35, 45}, {30, 215, 225}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -170}, {0, 0, 190}},
        {{80, 400, 720}, {80, 40, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{360, 0, 0}, {0, 0, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        // Within 1e-4 radians of zero an angle keeps its small negative value instead of reading ~360.
        {{0, -0.005f, 0}, {0, -0.005f, 0}},
        {{0, 359.995f, 0}, {0, -0.005f, 0}},
        {{0, -0.01f, 0}, {0, 359.99f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 read = EulerAngles(Euler(c.in));
        EXPECT_TRUE(AnglesNear(read, c.out)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
    }
}

TEST(MathQuaternion, EulerAnglesAtThePoleFoldRollIntoYaw) {
    struct Case {
        Vector3 in, out;
    };
    // At a pitch of 90 or -90, yaw and roll turn about the same line, so only their combination
    // survives and roll reads 0. Looking down it is the difference, 30 - 10 = 20; looking up it is
    // the sum, 30 + 10 = 40. A difference of -10 - 20 = -30 reads 330.
    const Case cases[] = {
        {{90, 30, 10}, {90, 20, 0}},  {{-90, 30, 10}, {270, 40, 0}}, {{90, 0, 0}, {90, 0, 0}},
        {{270, 0, 45}, {270, 45, 0}}, {{90, -10, 20}, {90, 330, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Euler(c.in);
        Vector3 read = EulerAngles(q);
        EXPECT_TRUE(AnglesNear(read, c.out)) << c.in.x << ", " << c.in.y << ", " << c.in.z;
        // The angles may differ from the input, so the rotation rebuilt from them is what has to
        // match.
        EXPECT_LT(Angle(Euler(read), q), 1e-3f);
    }
}

TEST(MathQuaternion, EulerAnglesRoundTripToTheSameRotation) {
    // Includes pitches just short of the pole (89, -89.5) and past it (120, 200); the latter come
    // back as a different triple for the same rotation.
    const Vector3 cases[] = {{10, 20, 30},   {-45, 170, -100}, {89, 5, 7},     {-89.5f, 300, 12},
                             {120, -60, 33}, {200, 10, 10},    {0.001f, 0, 0}, {45, 45, 45}};
    for (Vector3 eulers : cases) {
        Quaternion q = Euler(eulers);
        Vector3 read = EulerAngles(q);
        EXPECT_LT(Angle(Euler(read), q), 1e-3f) << eulers.x << ", " << eulers.y << ", " << eulers.z;
        EXPECT_TRUE(read.x < 90.0001f || read.x > 269.9999f) << "pitch read as " << read.x;
    }
}

TEST(MathQuaternion, EulerAnglesOfAScaledQuaternionIgnoreTheScale) {
    Quaternion q = Euler(10, 20, 30);
    // A scale of 3 makes products of two components nine times larger, so the read-back must
    // cancel the squared length.
    EXPECT_TRUE(AnglesNear(EulerAngles(q * 3.0f), Vector3(10, 20, 30)));
}

TEST(MathQuaternion, LookRotationPointsForwardAlongTheDirection) {
    // Looking down is a positive pitch, and the length of the direction does not matter, as the
    // (0, 0, -3) case shows.
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(Vector3(0, -1, 1))), Vector3(45, 0, 0)));
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(Vector3(1, 0, 1))), Vector3(0, 45, 0)));
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(Vector3(0, 0, -3))), Vector3(0, 180, 0)));

    const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0.3f, 0, -2}};
    for (Vector3 direction : directions) {
        Quaternion q = LookRotation(direction);
        EXPECT_TRUE(Near(Rotate(q, Forward), Normalize(direction), 1e-5f));
        EXPECT_NEAR(Rotate(q, Right).y, 0.0f, 1e-5f) << "right stays level";
        EXPECT_GT(Rotate(q, Up).y, 0.0f) << "up keeps pointing upwards";
    }
}

TEST(MathQuaternion, LookRotationHonoursTheUpHint) {
    // The hint is already at right angles to Forward, so it becomes the rotated up exactly.
    // Tipping up over to the right is a roll of -90, read as 270.
    Quaternion q = LookRotation(Forward, Right);
    EXPECT_TRUE(Near(Rotate(q, Up), Right));
    EXPECT_TRUE(AnglesNear(EulerAngles(q), Vector3(0, 0, 270)));
}

TEST(MathQuaternion, LookRotationFallsBackForDegenerateInput) {
    // A zero direction gives no rotation. A direction parallel to up, or a zero hint, leaves no
    // way to settle the roll, so the shortest arc from Forward is the answer.
    EXPECT_TRUE(Near(LookRotation(Vector3(0.0f)), Identity()));
    EXPECT_TRUE(Near(LookRotation(Vector3(0, 2, 0)), FromToRotation(Forward, Up)));
    EXPECT_TRUE(Near(Rotate(LookRotation(Vector3(0, 2, 0)), Forward), Up));
    EXPECT_TRUE(Near(LookRotation(Vector3(0, -1, 0)), FromToRotation(Forward, -Up)));
    EXPECT_TRUE(Near(LookRotation(Right, Vector3(0.0f)), FromToRotation(Forward, Right)));
    EXPECT_TRUE(AnglesNear(EulerAngles(LookRotation(Vector3(0, 1, 0))), Vector3(270, 0, 0)));
}

TEST(MathQuaternion, FromToRotationIsTheShortestArc) {
    struct Case {
        Vector3 from, to;
    };
    // Exact opposites have no single shortest arc, and close to them the cross product that gives
    // the axis almost vanishes, so those cases strain precision most. The inputs are deliberately
    // not all of unit length.
    const Case cases[] = {
        {Right, Forward},
        {Vector3(1, 2, 3), Vector3(-2, 0, 1)},
        {Up, Vector3(0, 1, 0.02f)},
        {Forward, -Forward},
        {Up, Vector3(0, -5, 0)},
        {Vector3(1, 2, 3), Vector3(-1, -2, -3)},
        {Vector3(1, 0, -1), Vector3(-1, 0.0001f, 1)},
    };
    for (const Case& c : cases) {
        Quaternion q = FromToRotation(c.from, c.to);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
        EXPECT_TRUE(Near(Rotate(q, Normalize(c.from)), Normalize(c.to), 1e-5f));
        // Reaching the target is not enough: the turn itself must be no larger than the angle
        // between the two vectors.
        EXPECT_NEAR(Angle(Identity(), q), Angle(c.from, c.to), 1e-3f);
    }
    EXPECT_TRUE(Near(FromToRotation(Vector3(2, 0, 0), Vector3(5, 0, 0)), Identity()));
    EXPECT_TRUE(Near(FromToRotation(Vector3(0.0f), Up), Identity()));
    // Half-turns between ground directions turn about up rather than flipping the world over.
    EXPECT_TRUE(Near(FromToRotation(Forward, -Forward), Vector4(0, 1, 0, 0)));
}

TEST(MathQuaternion, InverseUndoesARotation) {
    Quaternion q = Euler(10, 20, 30);
    EXPECT_TRUE(Near(q * Inverse(q), Identity()));
    EXPECT_TRUE(Near(Rotate(Inverse(q), Rotate(q, Vector3(1, 2, 3))), Vector3(1, 2, 3), 1e-5f));
}

TEST(MathQuaternion, NormalizeGivesUnitLengthOrIdentity) {
    EXPECT_TRUE(Near(Normalize(Euler(10, 20, 30) * 4.0f), Euler(10, 20, 30)));
    // A zero quaternion has no length to divide by, so the identity stands in for it.
    EXPECT_TRUE(Near(Normalize(Quaternion(0, 0, 0, 0)), Identity()));
}

TEST(MathQuaternion, SlerpClampsAndTakesTheShortArc) {
    Quaternion quarter = Euler(0, 90, 0);
    EXPECT_TRUE(Near(Slerp(Identity(), quarter, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(Near(Slerp(Identity(), quarter, 2.0f), quarter));
    EXPECT_TRUE(Near(Slerp(Identity(), quarter, -1.0f), Identity()));
    // Negating a quaternion keeps the rotation but makes the dot product with the identity
    // negative. The midpoint must still be 45 degrees, not halfway along the 270-degree route.
    EXPECT_TRUE(Near(Slerp(Identity(), -quarter, 0.5f), Euler(0, 45, 0)));
    // 10 and 350 are 20 degrees apart through zero, not 340 the other way.
    EXPECT_TRUE(AnglesNear(EulerAngles(Slerp(Euler(0, 10, 0), Euler(0, 350, 0), 0.5f)), Vector3(0, 0, 0)));
    // A factor of 2 extends the 90-degree arc to 180. Angle serves here because it ignores the
    // sign of the result.
    EXPECT_NEAR(Angle(SlerpUnclamped(Identity(), quarter, 2.0f), Euler(0, 180, 0)), 0.0f, 1e-3f);
    // Equal ends have no angle between them, and the usual slerp formula would divide by its sine,
    // which is 0.
    EXPECT_TRUE(Near(Slerp(quarter, quarter, 0.3f), quarter));
}

TEST(MathQuaternion, LerpIsNormalisedAndTakesTheShortArc) {
    Quaternion quarter = Euler(0, 90, 0);
    // The plain average of these two has a length of only about 0.924, so the length check depends
    // on the normalising step.
    Quaternion mid = Lerp(Identity(), quarter, 0.5f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
    EXPECT_TRUE(Near(mid, Euler(0, 45, 0)));
    EXPECT_TRUE(Near(Lerp(Identity(), -quarter, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(Near(Lerp(Identity(), quarter, 3.0f), quarter));
}

TEST(MathQuaternion, RotateTowardsLimitsTheTurn) {
    Quaternion quarter = Euler(0, 90, 0);
    EXPECT_TRUE(Near(RotateTowards(Identity(), quarter, 30), Euler(0, 30, 0)));
    // A limit beyond the 90 degrees that remain ends at the target instead of turning past it.
    EXPECT_TRUE(Near(RotateTowards(Identity(), quarter, 200), quarter));
    EXPECT_TRUE(Near(RotateTowards(quarter, quarter, 5), quarter));
    // Already there up to the threshold: the target itself comes back, not an interpolation.
    Quaternion nearby = AngleAxis(0.05f, Up);
    // The gap of 0.05 degrees is larger than the step of 0.01, yet Angle reads it as 0, so nothing
    // is left to turn.
    EXPECT_TRUE(Near(RotateTowards(Identity(), nearby, 0.01f), nearby));
}

TEST(MathQuaternion, ToAngleAxisInvertsAngleAxis) {
    float degrees = 0;
    Vector3 axis;
    ToAngleAxis(AngleAxis(30, Vector3(0, 2, 0)), degrees, axis);
    EXPECT_NEAR(degrees, 30.0f, 1e-4f);
    EXPECT_TRUE(Near(axis, Up));

    // For so small a turn w rounds to exactly 1 in a float, so the angle can only be recovered
    // from the vector part.
    ToAngleAxis(AngleAxis(0.01f, Vector3(1, 1, 0)), degrees, axis);
    EXPECT_NEAR(degrees, 0.01f, 1e-5f);
    EXPECT_TRUE(Near(axis, Normalize(Vector3(1, 1, 0))));

    // Without a turn any axis would fit; callers get x, never a zero vector or NaN.
    ToAngleAxis(Identity(), degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_TRUE(Near(axis, Right));

    EXPECT_TRUE(Near(AngleAxis(45, Vector3(0.0f)), Identity()));
}

TEST(MathQuaternion, TrsScalesThenRotatesThenTranslates) {
    // The point (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and moved to (12,
    // 0, 0).
    Matrix4x4 m = TRS(Vector3(10, 0, 0), Euler(0, 90, 0), Vector3(2, 2, 2));
    Vector4 p = m * Vector4(0, 0, 1, 1);
    EXPECT_TRUE(Near(Vector3(p), Vector3(12, 0, 0), 1e-5f));
    // With w = 0 the vector is a direction, so the translation drops out: (2, 0, 0) after scaling,
    // (0, 0, -2) after the yaw.
    Vector4 d = m * Vector4(1, 0, 0, 0);
    EXPECT_TRUE(Near(Vector3(d), Vector3(0, 0, -2), 1e-5f));
}
