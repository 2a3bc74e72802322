/*
 * Tests whether a target's bearing from the zone lies within half the zone's Size of its centre
 * line; height and distance play no part.
 */
#include "game/boss/VoidZoneHelper.h"

#include "engine/math/Math.h"

#include <cmath>

namespace Tovarin::Quellbrand {

bool VoidZoneHelper::IsInsideZone(const VoidZoneData& zone, float angleOffset, Engine::Vector3 zonePosition,
                                  Engine::Vector3 targetPosition) {
    namespace Math = Engine::Math;
    const Engine::Vector3 d = targetPosition - zonePosition;
    const float bearing = Math::Atan2(d.z, d.x) * Math::Rad2Deg;
    const float centre = Math::Repeat(zone.Angle + angleOffset, 360.0f);
    // Angle 350 and offset 20 give a centre of 10; with Size 60, a bearing of -10 is 20 degrees
    // off and so inside.
    return std::abs(Math::DeltaAngle(centre, bearing)) <= zone.Size * 0.5f;
}

} // namespace Tovarin::Quellbrand
