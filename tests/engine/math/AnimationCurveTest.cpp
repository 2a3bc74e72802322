/*
 * Pins down how AnimationCurve interpolates between keyframes and how it orders, adds and
 * serialises them. A segment is a cubic through two keys, shaped by the out tangent of the earlier
 * key and the in tangent of the later one. The expected values can be worked out by hand from that
 * cubic. Outside the range of the keys the nearest end value holds.
 */
#include "engine/math/AnimationCurve.h"

#include "engine/assets/JsonRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Engine::AnimationCurve;
using Engine::Keyframe;

namespace {

// With both tangents left at 0 a segment blends by 3s² - 2s³, where s runs from 0 to 1 between its
// keys; several cases below rely on that.
Keyframe Key(float time, float value, float inTangent = 0, float outTangent = 0) {
    Keyframe k;
    k.Time = time;
    k.Value = value;
    k.InTangent = inTangent;
    k.OutTangent = outTangent;
    return k;
}

TEST(AnimationCurve, EaseInOutIsTheSmoothStepPolynomialAndHoldsItsEnds) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
        EXPECT_NEAR(curve.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << "t = " << t;
    EXPECT_EQ(curve.Evaluate(-1), 0.0f);
    EXPECT_EQ(curve.Evaluate(2), 1.0f);
    // NaN compares false with every time, so it could slip past range checks; the result must
    // still be a plain number.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    ASSERT_EQ(curve.Keys().size(), 2u);
    EXPECT_EQ(curve.Keys()[0].OutTangent, 0.0f);
    EXPECT_EQ(curve.Keys()[1].InTangent, 0.0f);
}

TEST(AnimationCurve, EaseInOutStretchesOverAnyTimeAndValueRange) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(2, 10, 4, 20);
    // s = (2.5 - 2) / 2 = 0.25, the blend is 0.1875 - 0.03125 = 0.15625, and 10 + 10 * 0.15625 =
    // 11.5625.
    EXPECT_NEAR(curve.Evaluate(2.5f), 11.5625f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(3), 15, 1e-5f);
    EXPECT_EQ(curve.Evaluate(1), 10);
    EXPECT_EQ(curve.Evaluate(5), 20);
}

// Slopes are per unit of time: keys two seconds apart with slope 1 at both ends make a straight line,
// which only holds when the tangents are scaled by the segment's length.
TEST(AnimationCurve, TangentsAreSlopesPerUnitOfTime) {
    const AnimationCurve line({Key(0, 0, 1, 1), Key(2, 2, 1, 1)});
    for (float t : {0.25f, 0.5f, 1.0f, 1.5f, 1.9f})
        EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << "t = " << t;

    // 6s³ - 9s² + 4s for keys (0, 0) and (1, 1) with both slopes 4.
    const AnimationCurve steep({Key(0, 0, 4, 4), Key(1, 1, 4, 4)});
    // With s = 0.25 the terms are 0.09375 - 0.5625 + 1 = 0.53125.
    EXPECT_NEAR(steep.Evaluate(0.25f), 0.53125f, 1e-6f);
    EXPECT_NEAR(steep.Evaluate(1.0f / 3), 5.0f / 9, 1e-6f);
}

TEST(AnimationCurve, EachSegmentUsesItsOwnTwoKeys) {
    const AnimationCurve curve({Key(0, 0), Key(1, 10), Key(3, -2)});
    // At 2.5 the second segment is three quarters through and its blend is 0.84375, so 0.15625 of
    // the drop of 12 is still left above -2.
    const struct {
        float Time, Value;
    } cases[] = {
        {0, 0}, {0.5f, 5}, {1, 10}, {2, 4}, {2.5f, -2 + 12 * 0.15625f}, {3, -2}, {4, -2}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.Time), c.Value, 1e-5f) << "t = " << c.Time;
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve({Key(2, 20), Key(0, 0), Key(1, 10)});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].Time, 0);
    EXPECT_EQ(curve.Keys()[2].Time, 2);

    // AddKey returns the index where the key lands: 1.5 goes after 0 and 1, hence 2.
    EXPECT_EQ(curve.AddKey(Key(1.5f, 15)), 2);
    EXPECT_EQ(curve.AddKey(Key(-1, -10)), 0);
    EXPECT_EQ(curve.AddKey(Key(5, 50)), 5);
    std::vector<float> times;
    for (const Keyframe& k : curve.Keys())
        times.push_back(k.Time);
    EXPECT_EQ(times, (std::vector<float>{-1, 0, 1, 1.5f, 2, 5}));
    EXPECT_NEAR(curve.Evaluate(1.5f), 15, 1e-6f);
}

TEST(AnimationCurve, AKeyAtAnExistingTimeMakesAJumpToTheLaterKey) {
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 2, 2);
    EXPECT_EQ(curve.AddKey(Key(1, 5)), 1);
    EXPECT_EQ(curve.AddKey(Key(1, 7)), 2) << "after the key already at that time";
    // Just before 1 the curve still heads for the first key there, 5. From 1 on it starts at 7 and
    // falls by 5 to the end key (2, 2), half of it by 1.5.
    EXPECT_NEAR(curve.Evaluate(0.999f), 5, 1e-2f);
    EXPECT_EQ(curve.Evaluate(1), 7);
    EXPECT_NEAR(curve.Evaluate(1.5f), 7 - 5 * 0.5f, 1e-5f);
}

TEST(AnimationCurve, FewKeys) {
    // No keys give 0, and a single key gives its value everywhere: without a segment its tangents
    // have no effect.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
    const AnimationCurve single({Key(3, 4, 100, 100)});
    for (float t : {-10.0f, 3.0f, 10.0f})
        EXPECT_EQ(single.Evaluate(t), 4) << "t = " << t;
}

TEST(AnimationCurve, IsADataFieldWithItsKeysAsRecords) {
    const std::string json = Engine::ToJson(AnimationCurve({Key(0, 1, 2, 3)}));
    EXPECT_EQ(json, R"({"keys":[{"Time":0.0,"Value":1.0,"InTangent":2.0,"OutTangent":3.0}]})");

    // A file need not list the keys in time order.
    AnimationCurve read;
    std::string error;
    ASSERT_TRUE(Engine::FromJsonOverwrite(
        R"({"keys": [{"Time": 1, "Value": 10}, {"Time": 0, "Value": 0}, {"Time": 3, "Value": -2}]})", read,
        error))
        << error;
    // In time order the keys are (0, 0), (1, 10), (3, -2), so 0.5 lies halfway up to 10 and 2
    // halfway from 10 down to -2, at 4.
    EXPECT_NEAR(read.Evaluate(0.5f), 5, 1e-6f);
    EXPECT_NEAR(read.Evaluate(2), 4, 1e-5f);
    EXPECT_EQ(read.AddKey(Key(2, 0)), 2) << "adding puts the file's keys in order first";
    EXPECT_EQ(read.Keys()[0].Time, 0);
}

} // namespace
