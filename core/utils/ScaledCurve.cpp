/*
 * Turns an input into curve time, then the curve's value into the output range.
 */
#include "core/utils/ScaledCurve.h"

#include "engine/math/Math.h"

namespace Core {

namespace Math = Engine::Math;

float ScaledCurve::Evaluate(float scaledValue) const {
    float t = 0.0f;
    // The check avoids dividing by zero. With inputs 10 to 20, 15 gives t = 0.5.
    if (minValues.x != maxValues.x)
        t = Math::Clamp01((scaledValue - minValues.x) / (maxValues.x - minValues.x));
    return Scale(curve.Evaluate(t));
}

float ScaledCurve::EvaluateNormalized(float normValue) const { return Scale(curve.Evaluate(normValue)); }

float ScaledCurve::Scale(float curveValue) const {
    // With outputs 2 to 6, a curve value of 1.2 clamps to 1 and gives 6.
    const float a = Math::Clamp01(curveValue);
    return minValues.y + (maxValues.y - minValues.y) * a;
}

} // namespace Core
