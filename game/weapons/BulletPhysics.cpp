/*
 * Solves the launch angles of a lobbed shot in the vertical plane through start and target, then
 * turns each angle back into a 3D velocity.
 */
#include "game/weapons/BulletPhysics.h"

#include <cmath>

namespace Tovarin::Quellbrand {

using Engine::Vector3;

int BulletPhysics::CalculateDirectionForTarget(Vector3 startPos, float startSpeed, Vector3 target,
                                               float gravity, Vector3& s0, Vector3& s1) {
    s0 = Vector3(0.0f);
    s1 = Vector3(0.0f);

    const Vector3 d = target - startPos;
    const Vector3 h(d.x, 0.0f, d.z);
    const float x = std::sqrt(h.x * h.x + h.z * h.z);
    const float y = d.y;
    const float v = startSpeed;
    const float g = gravity;
    const float v2 = v * v;

    // With speed 10, gravity 10 and a level target, a distance of 10 gives D = 0 and one angle of
    // 45 degrees; a distance of 5 gives 7500 and angles near 15 and 75.
    const float D = v2 * v2 - g * (g * x * x + 2.0f * y * v2);
    if (D < 0.0f)
        return 0;

    const float r = std::sqrt(D);
    const float theta1 = std::atan2(v2 - r, g * x);
    const float theta2 = std::atan2(v2 + r, g * x);

    // Straight above or below there is no horizontal direction, and dividing by x could divide by
    // zero.
    const Vector3 u = x < 0.00001f ? Vector3(0.0f) : h / x;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    s0 = u * std::cos(theta1) * v + up * std::sin(theta1) * v;
    // Exact comparison on purpose: only a discriminant of exactly zero (or a target straight
    // above) gives one solution.
    if (theta1 == theta2)
        return 1;
    s1 = u * std::cos(theta2) * v + up * std::sin(theta2) * v;
    return 2;
}

} // namespace Tovarin::Quellbrand
