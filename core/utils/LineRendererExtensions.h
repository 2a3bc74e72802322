// Shapes written into a line renderer's points. The renderer's own space setting (world or local)
// decides where the shape lies; these helpers never change it.
#pragma once

#include "engine/render/LineRenderer.h"

namespace Core {

struct LineRendererExtensions {
    // A closed circle of `pointCount` points in the plane y = 0 around the origin, the first point
    // repeated at the end (pointCount + 1 positions). std::out_of_range when pointCount < 1.
    static void DrawCircleXZ(Engine::LineRenderer& lineRend, float radius, int pointCount = 100);
};

} // namespace Core
