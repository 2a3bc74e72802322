/*
 * Clamps a point's distance from the zone's position between two radii, and draws the same radii
 * as circles for the editor. Clamping and gizmos read the transform on each call, so a moved zone
 * takes its ring along.
 */
#include "game/flow/ConcentricMoveZone.h"

#include "core/utils/GizmoUtility.h"
#include "core/utils/LineRendererExtensions.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"

namespace Tovarin::Quellbrand {

using Engine::Vector3;

namespace {
constexpr int LinePointCount = 100;
constexpr int GizmoSegmentCount = 200;
} // namespace

Vector3 ConcentricMoveZone::ProceedPosition(Vector3 point) const {
    const Vector3 center = GetTransform().Position();
    const Vector3 offset = point - center;
    // With the default radii, an offset of (3, 0, 0) has length 3, is raised to 5 and gives center
    // + (5, 0, 0); an offset of (12, 0, 0) is lowered to 10; one of length 7 comes back unchanged.
    const float radius = Engine::Math::Clamp(Engine::Math::Magnitude(offset), MinRaduis, MaxRadius);
    return center + Engine::Math::Normalize(offset) * radius;
}

void ConcentricMoveZone::DrawLines() {
    if (Engine::LineRenderer* inner = InnerLine.Get())
        ::Core::LineRendererExtensions::DrawCircleXZ(*inner, MinRaduis, LinePointCount);
    if (Engine::LineRenderer* outer = OuterLine.Get())
        ::Core::LineRendererExtensions::DrawCircleXZ(*outer, MaxRadius, LinePointCount);
}

void ConcentricMoveZone::OnDrawGizmos() const {
    const Vector3 center = GetTransform().Position();
    ::Core::GizmoUtility::DrawCircleXZ(center, MinRaduis, GizmoSegmentCount, Engine::Color::Blue());
    ::Core::GizmoUtility::DrawCircleXZ(center, MaxRadius, GizmoSegmentCount, Engine::Color::Blue());
}

void ConcentricMoveZone::Describe(Engine::RecordBuilder<ConcentricMoveZone>& t) {
    t.template Base<MoveZone>()
        .Field("MinRaduis", &ConcentricMoveZone::MinRaduis)
        .Field("MaxRadius", &ConcentricMoveZone::MaxRadius)
        .Field("InnerLine", &ConcentricMoveZone::InnerLine)
        .Field("OuterLine", &ConcentricMoveZone::OuterLine);
}

} // namespace Tovarin::Quellbrand
