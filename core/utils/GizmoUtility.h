// Circles for the editor's scene view, recorded as debug lines; the game's own visuals use line
// renderers instead.
#pragma once

#include "engine/math/Types.h"

namespace Core {

struct GizmoUtility {
    // A closed polygon of `segmentCount` segments in the plane through `center` parallel to XZ (or
    // XY). std::out_of_range when segmentCount < 1: there is no point to close the loop with.
    static void DrawCircleXZ(Engine::Vector3 center, float radius, int segmentCount = 200,
                             Engine::Color color = Engine::Color::White());
    static void DrawCircleXY(Engine::Vector3 center, float radius, int segmentCount = 200,
                             Engine::Color color = Engine::Color::White());
};

} // namespace Core
