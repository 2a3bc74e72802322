/*
 * Fixes the results of the scalar helpers: clamping, interpolation, rounding, wrapping, angles in
 * degrees and damping towards a target. Most tests compare single calls or tables with literal
 * results, picked at range ends, sign changes and ties. The SmoothDamp tests instead run
 * sequences: the caller keeps the value and the velocity, and both must be fed back into the next
 * call.
 */
#include "engine/math/Math.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Math;

TEST(MathScalar, ClampHandlesBothTypesAndInvertedRanges) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(Clamp(0.25f, 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_EQ(Clamp(-7, 0, 5), 0);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    // An inverted range must still give an answer rather than undefined behaviour.
    EXPECT_EQ(Clamp(0.5f, 1.0f, 0.0f), 1.0f);
}

TEST(MathScalar, LerpClampsAndUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f);
}

TEST(MathScalar, InverseLerpClampsAndSurvivesAnEmptyRange) {
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // A descending range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 10.0f), 1.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, -10.0f), 0.0f);
    // With equal ends the quotient would be 0 / 0, a NaN, so 0 is returned instead.
    EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

TEST(MathScalar, MoveTowardsStepsWithoutOvershooting) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // Only 1 is left, less than the step of 3, so the target itself comes back.
    EXPECT_FLOAT_EQ(MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(MathScalar, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed gap grows with the magnitude of the inputs: 0.5 passes at 1e6, while 1e-7 fails
    // against 0, where only a tiny absolute allowance remains.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true}, {1.0f, 1.00001f, false},      {0.0f, 0.0f, true},
        {0.0f, 1e-45f, true},       {0.0f, 1e-7f, false},         {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false}, {-1.0f, -1.0f - 1e-7f, true}, {-1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(MathScalar, RoundIsHalfToEven) {
    struct Case {
        float in, out;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. For -0.5 a result of -0.0
    // passes as well, since it equals 0.
    const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f}, {3.5f, 4.0f}, {-0.5f, 0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4f, 2.0f}, {2.6f, 3.0f}, {-2.6f, -3.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.in), c.out) << c.in;
        EXPECT_EQ(RoundToInt(c.in), int(c.out)) << c.in;
    }
}

TEST(MathScalar, FloorAndCeilToIntGoTowardsTheirInfinities) {
    // A plain cast to int cuts towards zero and would give 0 here.
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(FloorToInt(1.9f), 1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(CeilToInt(1.1f), 2);
}

TEST(MathScalar, RepeatWrapsIntoRangeAndPingPongReflects) {
    EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
    // Negative input wraps upwards, -10 + 360 = 350, where std::fmod would keep the minus sign.
    EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
    EXPECT_FLOAT_EQ(Repeat(720.0f, 360.0f), 0.0f);
    EXPECT_FLOAT_EQ(Repeat(-2.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(PingPong(1.0f, 2.0f), 1.0f);
    // The pattern repeats every 4, twice the length: 3 is 1 past the turning point and folds back
    // to 1, 5 is one period plus 1, and -1 wraps to 3 first.
    EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(5.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(-1.0f, 2.0f), 1.0f);
}

TEST(MathScalar, DeltaAngleTakesTheShortWayWithin180) {
    struct Case {
        float current, target, delta;
    };
    // Results lie above -180 and up to 180, so a half-turn reads +180 whichever way it was given,
    // and 181 becomes 181 - 360 = -179. Whole turns drop out: 90 - 1080 = -990, which is 90 after
    // adding three turns.
    const Case cases[] = {{10, 350, -20}, {350, 10, 20},  {0, 180, 180},    {0, 181, -179},
                          {0, -180, 180}, {1080, 90, 90}, {-720, -30, -30}, {45, 45, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
}

TEST(MathScalar, AngleHelpersCrossZero) {
    // The result is not wrapped: half of the 20 degrees from 350 gives 360, and a factor of 3 is
    // clamped to 1 and gives 370.
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 3.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    // Once the step covers the whole way the target is returned as passed in, so 10 and not 370.
    EXPECT_NEAR(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f, 1e-4f);
}

TEST(MathScalar, SignOfZeroIsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(3.0f), 1.0f);
    EXPECT_EQ(Sign(-2.0f), -1.0f);
}

TEST(MathScalar, Atan2TakesYFirstInRadians) {
    EXPECT_FLOAT_EQ(Atan2(1.0f, 0.0f), PI / 2);
    EXPECT_FLOAT_EQ(Atan2(0.0f, -1.0f), PI);
    EXPECT_FLOAT_EQ(Atan2(-1.0f, -1.0f), -3 * PI / 4);
}

TEST(MathScalar, SmoothStepEasesAndClamps) {
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The blend is 3 * 0.0625 - 2 * 0.015625 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(SmoothStep(2.0f, 4.0f, -1.0f), 2.0f);
}

TEST(MathScalar, SmoothDampFollowsTheCriticallyDampedSequence) {
    float velocity = 0.0f;
    float value = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, Infinity, 0.02f);
    EXPECT_NEAR(value, 0.00752258f, 1e-7f);
    EXPECT_NEAR(velocity, 0.76865208f, 1e-6f);
    value = SmoothDamp(value, 10.0f, velocity, 1.0f, Infinity, 0.02f);
    EXPECT_NEAR(value, 0.02980995f, 1e-7f);
    EXPECT_NEAR(velocity, 1.47706509f, 1e-6f);
    // Two steps are already done, so this completes 50 steps of 0.02, one full smoothing time.
    for (int step = 2; step < 50; ++step) {
        value = SmoothDamp(value, 10.0f, velocity, 1.0f, Infinity, 0.02f);
    }
    EXPECT_NEAR(value, 5.9345083f, 2e-6f);
}

TEST(MathScalar, SmoothDampStopsAtTheTargetInsteadOfOvershooting) {
    // At this speed one step would cover about 2 units with only 0.01 left. The velocity must be
    // cleared along with the stop, or the next call would set off again.
    float velocity = 100.0f;
    EXPECT_EQ(SmoothDamp(9.99f, 10.0f, velocity, 1.0f, Infinity, 0.02f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);

    velocity = -100.0f;
    EXPECT_EQ(SmoothDamp(-9.99f, -10.0f, velocity, 1.0f, Infinity, 0.02f), -10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathScalar, SmoothDampRespectsMaxSpeed) {
    float velocity = 0.0f;
    float value = 0.0f;
    for (int step = 0; step < 200; ++step) {
        value = SmoothDamp(value, 100.0f, velocity, 0.5f, 2.0f, 0.02f);
        EXPECT_LE(velocity, 2.0f + 1e-4f);
    }
    // 200 steps of 0.02 take 4 seconds, so a top speed of 2 allows at most 8; the lower bound of 6
    // shows that the limit is nearly reached for much of the run.
    EXPECT_LE(value, 2.0f * 200 * 0.02f);
    EXPECT_GT(value, 1.5f * 200 * 0.02f);
}

TEST(MathScalar, SmoothDampIgnoresAZeroStep) {
    float velocity = 3.0f;
    // The last argument is the time step. When no time passes, value and velocity must stay as
    // they are, with no division by the step turning them into NaN.
    EXPECT_EQ(SmoothDamp(1.0f, 10.0f, velocity, 1.0f, Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
    EXPECT_EQ(SmoothDampAngle(1.0f, 10.0f, velocity, 1.0f, Infinity, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
}

TEST(MathScalar, SmoothDampAngleHeadsTheShortWayRound) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int step = 0; step < 500; ++step) {
        angle = SmoothDampAngle(angle, 10.0f, velocity, 0.3f, Infinity, 0.02f);
        // The short way leads up through 360 and the angle is not wrapped, so any value below 350
        // means a turn in the wrong direction.
        ASSERT_GE(angle, 350.0f) << "went the long way at step " << step;
    }
    // The angle settles near 370, not 10, so only the difference modulo a full turn can be
    // compared.
    EXPECT_NEAR(DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
}
