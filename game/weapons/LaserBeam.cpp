/*
 * Keeps the line renderer at two points and one colour along its length.
 */
#include "game/weapons/LaserBeam.h"

namespace Tovarin::Quellbrand {

void LaserBeam::SetPoints(Engine::Vector3 startPos, Engine::Vector3 endPos) {
    Engine::LineRenderer& line = LineRend.Checked();
    // The count is set first so that indices 0 and 1 exist for the writes below.
    line.SetPositionCount(2);
    line.SetPosition(0, startPos);
    line.SetPosition(1, endPos);
}

Engine::Color LaserBeam::Color() const { return LineRend->StartColor; }

void LaserBeam::SetColor(Engine::Color value) {
    Engine::LineRenderer& line = LineRend.Checked();
    line.StartColor = value;
    line.EndColor = value;
}

} // namespace Tovarin::Quellbrand
