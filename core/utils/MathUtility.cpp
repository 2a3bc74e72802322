#include "core/utils/MathUtility.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Core {

using Engine::Vector2;

namespace {

constexpr float TwoPi = 6.2831855f;
constexpr float DegToRad = 0.017453292f;

void CheckCount(int count) {
    if (count < 0)
        throw std::out_of_range("[MathUtility] negative point count " + std::to_string(count));
}

// Through double and back: single-precision cos and sin differ by an ulp between standard
// libraries, the correctly rounded double result does not.
Vector2 OnCircle(float angle, float radius) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return Vector2(c, s) * radius;
}

} // namespace

std::vector<Vector2> MathUtility::GetCirclePoints(int count, float radius) {
    CheckCount(count);
    std::vector<Vector2> points;
    points.reserve(static_cast<size_t>(count));
    const float step = TwoPi / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float angle = step * static_cast<float>(i);
        points.push_back(OnCircle(angle, radius));
    }
    return points;
}

std::vector<Vector2> MathUtility::GetCircleSectorPoints(int count, float angleFrom, float angleTo,
                                                        float radius) {
    CheckCount(count);
    std::vector<Vector2> points;
    points.reserve(static_cast<size_t>(count));
    // The products stand apart from the sums, in the formula's order, so that no compiler fuses a
    // multiply and an add and moves the points by a rounding.
    const float start = angleFrom * DegToRad;
    const float span = (angleTo - angleFrom) * DegToRad;
    const float step = span / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        const float offset = step * static_cast<float>(i);
        const float angle = start + offset;
        points.push_back(OnCircle(angle, radius));
    }
    return points;
}

} // namespace Core
