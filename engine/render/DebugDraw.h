// Editor debug drawing: lines recorded during a frame for a renderer or an editor view to show,
// then cleared by whoever shows them. Only a list of segments; nothing here draws, and nothing
// here is meant for the game's own visuals.
#pragma once

#include "engine/math/Types.h"

#include <cstddef>
#include <vector>

namespace Engine {

struct DebugLine {
    Vector3 From{0.0f};
    Vector3 To{0.0f};
    Color LineColor = Color::White();
};

class DebugDraw {
public:
    // Past this many recorded lines new ones are dropped, so a frame loop that never clears the
    // list (a headless run, a test) keeps a bounded amount of memory.
    static constexpr size_t MaxLines = 65536;

    static void Line(Vector3 from, Vector3 to, Color color = Color::White());
    // Three great circles, one in each axis plane, like an editor's wire sphere.
    static void WireSphere(Vector3 center, float radius, Color color = Color::White());

    static const std::vector<DebugLine>& Lines();
    static void Clear();
};

} // namespace Engine
