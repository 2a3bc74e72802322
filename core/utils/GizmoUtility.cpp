/*
 * Draws circles as debug lines by joining unit-circle points, which each public method places in
 * its own plane through a lambda.
 */
#include "core/utils/GizmoUtility.h"

#include "core/utils/MathUtility.h"
#include "engine/render/DebugDraw.h"

#include <vector>

namespace Core {

using Engine::Vector2;
using Engine::Vector3;

namespace {

template <class ToSpace> void DrawLoop(int segmentCount, Engine::Color color, ToSpace toSpace) {
    // Radius 1 because the lambdas scale by the real radius; passing it here too would apply it
    // twice.
    const std::vector<Vector2> points = MathUtility::GetCirclePoints(segmentCount, 1.0f);
    // at() throws on an empty list, where plain indexing would be undefined.
    Vector3 previous = toSpace(points.at(0));
    const Vector3 first = previous;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector3 next = toSpace(points[i]);
        Engine::DebugDraw::Line(previous, next, color);
        previous = next;
    }
    // The points do not repeat the first, so 4 segments are 3 lines from the loop plus this one.
    Engine::DebugDraw::Line(previous, first, color);
}

} // namespace

void GizmoUtility::DrawCircleXZ(Vector3 center, float radius, int segmentCount, Engine::Color color) {
    DrawLoop(segmentCount, color, [&](Vector2 p) { return center + radius * Vector3(p.x, 0.0f, p.y); });
}

void GizmoUtility::DrawCircleXY(Vector3 center, float radius, int segmentCount, Engine::Color color) {
    DrawLoop(segmentCount, color, [&](Vector2 p) { return center + radius * Vector3(p.x, p.y, 0.0f); });
}

} // namespace Core
