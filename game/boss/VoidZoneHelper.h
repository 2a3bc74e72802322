// The void zones' hit test, apart from any zone so that it can be asked and tested on its own: a
// wedge on the ground with its point at the zone's position, no outer limit, and height ignored.
#pragma once

#include "engine/math/Types.h"
#include "game/boss/VoidZonesSettings.h"

namespace Tovarin::Quellbrand {

class VoidZoneHelper {
public:
    VoidZoneHelper() = delete;

    // True when the target's bearing from the zone's position, measured in the ground plane from
    // +x towards +z (atan2(dz, dx), -180 .. 180 degrees), is within zone.Size / 2 of the wedge's
    // centre zone.Angle + angleOffset, across the 0/360 seam too. A target straight above or
    // below the zone has bearing 0.
    static bool IsInsideZone(const VoidZoneData& zone, float angleOffset, Engine::Vector3 zonePosition,
                             Engine::Vector3 targetPosition);
};

} // namespace Tovarin::Quellbrand
