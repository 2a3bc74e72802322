/*
 * Chooses by the stored type how the value is made, drawing only for Range and Curve.
 */
#include "core/utils/RandomizedValue.h"

#include "engine/random/Random.h"

#include <stdexcept>
#include <string>

namespace Core {

float RandomizedValue::GetRandomValue() const {
    switch (type) {
    case RandomType::None:
        return plainValue;
    case RandomType::Range:
        return Engine::Random::Range(minValue, maxValue);
    case RandomType::Curve: {
        const float u = Engine::Random::Value();
        return curve.EvaluateNormalized(u);
    }
    }
    // Reached when the stored number matches no enumerator, since each case above returns.
    throw std::out_of_range("[RandomizedValue] unknown random type " +
                            std::to_string(static_cast<int>(type)));
}

} // namespace Core
