// A tuning value that is either fixed, uniform in a range, or drawn through a curve (a uniform draw
// used as the curve's time), from the program-wide generator so a seeded run repeats. Set in data
// files; code only reads it.
#pragma once

#include "core/utils/ScaledCurve.h"
#include "engine/assets/Reflection.h"

namespace Core {

class RandomizedValue {
public:
    enum class RandomType { None = 0, Range = 1, Curve = 2 };

    // None: plainValue, no draw. Range: one draw in [minValue, maxValue], both ends included.
    // Curve: one draw u in [0, 1], then curve.EvaluateNormalized(u). A type outside the three
    // throws std::out_of_range.
    float GetRandomValue() const;

    static void Describe(Engine::RecordBuilder<RandomizedValue>& t) {
        t.Field("type", &RandomizedValue::type);
        t.Field("plainValue", &RandomizedValue::plainValue);
        t.Field("minValue", &RandomizedValue::minValue);
        t.Field("maxValue", &RandomizedValue::maxValue);
        t.Field("curve", &RandomizedValue::curve);
    }

private:
    RandomType type = RandomType::None;
    float plainValue = 0;
    float minValue = 0;
    float maxValue = 0;
    ScaledCurve curve;
};

} // namespace Core

template <> struct Engine::EnumNames<Core::RandomizedValue::RandomType> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"None", 0}, {"Range", 1}, {"Curve", 2}};
    }
};
