/*
 * Blends two colours channel by channel, alpha included, with t clamped first.
 */
#include "engine/math/Math.h"

namespace Engine::Math {

Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

} // namespace Engine::Math
