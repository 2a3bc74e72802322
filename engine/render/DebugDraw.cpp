#include "engine/render/DebugDraw.h"

#include "engine/math/Math.h"

#include <cmath>

namespace Engine {

namespace {
std::vector<DebugLine>& Recorded() {
    static std::vector<DebugLine> lines;
    return lines;
}
} // namespace

void DebugDraw::Line(Vector3 from, Vector3 to, Color color) {
    auto& lines = Recorded();
    if (lines.size() >= MaxLines)
        return;
    lines.push_back(DebugLine{from, to, color});
}

void DebugDraw::WireSphere(Vector3 center, float radius, Color color) {
    constexpr int segments = 32;
    auto pointAt = [&](int i, int plane) {
        const float angle = 2.0f * Math::PI * static_cast<float>(i % segments) / static_cast<float>(segments);
        const float c = std::cos(angle) * radius;
        const float s = std::sin(angle) * radius;
        switch (plane) {
        case 0:
            return center + Vector3(c, s, 0.0f);
        case 1:
            return center + Vector3(c, 0.0f, s);
        default:
            return center + Vector3(0.0f, c, s);
        }
    };
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < segments; ++i)
            Line(pointAt(i, plane), pointAt(i + 1, plane), color);
}

const std::vector<DebugLine>& DebugDraw::Lines() { return Recorded(); }

void DebugDraw::Clear() { Recorded().clear(); }

} // namespace Engine
