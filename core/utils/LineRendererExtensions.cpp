/*
 * Lays circle points on the XZ plane and hands them to the renderer in one call.
 */
#include "core/utils/LineRendererExtensions.h"

#include "core/utils/MathUtility.h"

#include <vector>

namespace Core {

void LineRendererExtensions::DrawCircleXZ(Engine::LineRenderer& lineRend, float radius, int pointCount) {
    std::vector<Engine::Vector2> points = MathUtility::GetCirclePoints(pointCount, radius);
    // With 4 points this makes 5 positions; at() throws before the renderer is touched.
    points.push_back(points.at(0));
    std::vector<Engine::Vector3> positions;
    positions.reserve(points.size());
    for (Engine::Vector2 p : points)
        positions.emplace_back(p.x, 0.0f, p.y);
    lineRend.SetPositions(positions);
}

} // namespace Core
