// The arena's ring: positions are clamped between an inner and an outer circle around the zone's
// own position. Two optional line renderers show the circles in the arena; they are written when
// the zone is edited and kept with the scene, not redrawn at run time.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/render/LineRenderer.h"
#include "game/flow/MoveZone.h"

namespace Tovarin::Quellbrand {

class ConcentricMoveZone : public MoveZone {
public:
    float MinRaduis = 5.0f;
    float MaxRadius = 10.0f;
    Engine::Handle<Engine::LineRenderer> InnerLine;
    Engine::Handle<Engine::LineRenderer> OuterLine;

    // The distance from the centre is clamped to MinRaduis .. MaxRadius along the same direction;
    // the centre itself has no direction and stays where it is.
    Engine::Vector3 ProceedPosition(Engine::Vector3 point) const override;

    // Writes both circles (100 points, closed) into the line renderers that are set: the
    // editor's step after the radii change.
    void DrawLines();
    // Editor scene view: both circles in blue.
    void OnDrawGizmos() const;

    static void Describe(Engine::RecordBuilder<ConcentricMoveZone>& t);
};

} // namespace Tovarin::Quellbrand
