// A keyframed shape stretched over an input range and an output range, for tuning values that
// follow a curve (a speed over a distance, a chance over a level). The output always stays between
// the two output values, even where the shape overshoots.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Types.h"

namespace Core {

class ScaledCurve {
public:
    // x: the input at curve time 0 (min) and 1 (max); y: the output at curve value 0 and 1.
    Engine::Vector2 MinValues() const { return minValues; }
    void SetMinValues(Engine::Vector2 value) { minValues = value; }
    Engine::Vector2 MaxValues() const { return maxValues; }
    void SetMaxValues(Engine::Vector2 value) { maxValues = value; }

    // The input is mapped onto curve time [0, 1] and clamped there (time 0 when the two input
    // values are equal).
    float Evaluate(float scaledValue) const;
    // The input is the curve time itself, unclamped: outside the keys the curve holds its ends.
    float EvaluateNormalized(float normValue) const;

    static void Describe(Engine::RecordBuilder<ScaledCurve>& t) {
        t.Field("curve", &ScaledCurve::curve);
        t.Field("minValues", &ScaledCurve::minValues);
        t.Field("maxValues", &ScaledCurve::maxValues);
    }

private:
    float Scale(float curveValue) const;

    Engine::AnimationCurve curve = Engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Engine::Vector2 minValues{0.0f, 0.0f};
    Engine::Vector2 maxValues{1.0f, 1.0f};
};

} // namespace Core
