/*
 * Pins the arithmetic of ScaledCurve: an input is mapped from the x range to a curve time, the
 * curve is read there, and the result is mapped onto the y range. Evaluate clamps the time to
 * 0..1, whereas EvaluateNormalized takes its argument as the time itself; both keep the output
 * within the y range. Tests that need keys of their own read the curve from JSON.
 */
#include "core/utils/ScaledCurve.h"

#include "engine/assets/JsonRecord.h"

#include <gtest/gtest.h>

#include <string>

using Core::ScaledCurve;
using Engine::Vector2;

namespace {

// Starts from a default curve and overwrites just what the JSON names, so absent fields keep their
// defaults. A parse error fails the test but does not stop it.
ScaledCurve FromJson(const std::string& json) {
    ScaledCurve curve;
    std::string error;
    EXPECT_TRUE(Engine::FromJsonOverwrite(json, curve, error)) << error;
    return curve;
}

TEST(ScaledCurve, TheDefaultIsAFlatEaseFromZeroToOne) {
    const ScaledCurve curve;
    EXPECT_EQ(curve.MinValues(), Vector2(0, 0));
    EXPECT_EQ(curve.MaxValues(), Vector2(1, 1));
    // With flat tangents at both keys the curve is 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 =
    // 0.15625.
    const struct {
        float Input, Output;
    } cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {0, 0}, {1, 1}, {0.25f, 0.15625f}, {0.75f, 0.84375f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.Input), c.Output, 1e-6f) << "input " << c.Input;
        EXPECT_NEAR(curve.EvaluateNormalized(c.Input), c.Output, 1e-6f) << "input " << c.Input;
    }
}

TEST(ScaledCurve, EvaluateMapsTheInputRangeOntoTheOutputRange) {
    ScaledCurve curve;
    curve.SetMinValues({10, 100});
    curve.SetMaxValues({20, 200});
    // For 12.5 the time is (12.5 - 10) / 10 = 0.25, the curve gives 0.15625, and the output is 100
    // + 100 * 0.15625 = 115.625.
    const struct {
        float Input, Output;
    } cases[] = {{15, 150}, {12.5f, 115.625f}, {10, 100}, {20, 200}, {5, 100}, {25, 200}};
    for (const auto& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.Input), c.Output, 1e-4f) << "input " << c.Input;
    EXPECT_NEAR(curve.EvaluateNormalized(0.25f), 115.625f, 1e-4f) << "the normalised input skips the x range";

    // Here 17.5 gives (17.5 - 20) / (10 - 20) = 0.25, and the output falls from 1 by 0.15625.
    curve.SetMinValues({20, 1});
    curve.SetMaxValues({10, 0});
    EXPECT_NEAR(curve.Evaluate(17.5f), 1 - 0.15625f, 1e-6f) << "both ranges may run backwards";
}

TEST(ScaledCurve, EqualInputValuesReadTheCurveAtTimeZero) {
    ScaledCurve curve;
    curve.SetMinValues({3, 5});
    curve.SetMaxValues({3, 10});
    // The x range has no width to divide by, so every input takes time 0, where the default curve
    // is 0 and the output is the lower y value.
    for (float input : {-100.0f, 3.0f, 100.0f})
        EXPECT_EQ(curve.Evaluate(input), 5) << "input " << input;
}

TEST(ScaledCurve, TheOutputStaysBetweenTheTwoOutputValuesWhereTheCurveOvershoots) {
    const ScaledCurve curve =
        FromJson(R"({"curve": {"keys": [{"Time": 0, "Value": 0}, {"Time": 0.25, "Value": -0.5},
        {"Time": 0.5, "Value": 1.5}, {"Time": 1, "Value": 1}]}, "minValues": [0, 10], "maxValues": [1, 20]})");
    // Unclamped, the key value -0.5 would give 10 - 5 = 5 and 1.5 would give 10 + 15 = 25; they
    // are held at 10 and 20.
    const struct { float Input, Output; } cases[] = {{0.25f, 10}, {0.5f, 20}, {1, 20}, {0, 10}};
    for (const auto& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.Input), c.Output, 1e-5f) << "input " << c.Input;
        EXPECT_NEAR(curve.EvaluateNormalized(c.Input), c.Output, 1e-5f) << "input " << c.Input;
    }
}

TEST(ScaledCurve, EvaluateNormalizedDoesNotClampTheCurveTime) {
    const ScaledCurve curve =
        FromJson(R"({"curve": {"keys": [{"Time": 0, "Value": 0}, {"Time": 2, "Value": 1}]}})");
    // Time 1.5 is three quarters of the way between the keys at 0 and 2, hence 0.84375, while
    // Evaluate is held at time 1, the halfway point.
    EXPECT_NEAR(curve.EvaluateNormalized(1.5f), 0.84375f, 1e-6f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.5f, 1e-6f) << "Evaluate stops at curve time 1";
    EXPECT_EQ(curve.EvaluateNormalized(3), 1) << "past the last key the curve holds its value";
    EXPECT_EQ(curve.EvaluateNormalized(-3), 0);
}

TEST(ScaledCurve, IsADataFieldWithItsDefaults) {
    EXPECT_EQ(Engine::ToJson(ScaledCurve()),
              R"({"curve":{"keys":[{"Time":0.0,"Value":0.0,"InTangent":0.0,"OutTangent":0.0},)"
              R"({"Time":1.0,"Value":1.0,"InTangent":0.0,"OutTangent":0.0}]},"minValues":[0.0,0.0],)"
              R"("maxValues":[1.0,1.0]})");
    const ScaledCurve read = FromJson(R"({"minValues": [2, 4]})");
    EXPECT_EQ(read.MinValues(), Vector2(2, 4));
    EXPECT_EQ(read.MaxValues(), Vector2(1, 1));
}

} // namespace
