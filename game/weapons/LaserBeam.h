// The visible beam of a laser gun: a two-point line from the muzzle to where the beam stops.
// It draws nothing itself; its line renderer is what the renderer shows.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/LineRenderer.h"

namespace Tovarin::Quellbrand {

class LaserBeam : public Engine::Behaviour {
public:
    Engine::Handle<Engine::LineRenderer> LineRend;

    // Exactly two points in world coordinates, start then end.
    void SetPoints(Engine::Vector3 startPos, Engine::Vector3 endPos);

    // Reads the line's start colour; writing sets both ends.
    Engine::Color Color() const;
    void SetColor(Engine::Color value);

    static void Describe(Engine::RecordBuilder<LaserBeam>& t) { t.Field("LineRend", &LaserBeam::LineRend); }
};

} // namespace Tovarin::Quellbrand
