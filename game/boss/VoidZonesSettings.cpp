/*
 * Spreads the asset's shared timing and looks over its zones, so that a reader of a zone needs no
 * fallback to the asset.
 */
#include "game/boss/VoidZonesSettings.h"

#include "game/boss/VoidZone.h"

namespace Tovarin::Quellbrand {

void VoidZonesSettings::OnValidate() {
    for (VoidZoneData& zone : Zones) {
        // With a shared PrepareDuration of 1, a zone holding 0.5 ends up with 1, while one with
        // CustomOptions keeps 0.5.
        if (zone.CustomOptions)
            continue;
        zone.PrepareDuration = PrepareDuration;
        zone.AttackDuration = AttackDuration;
        zone.HitThroughObstacles = HitThroughObstacles;
        zone.Color = Color;
    }
}

void VoidZonesSettings::Describe(Engine::RecordBuilder<VoidZonesSettings>& t) {
    t.Field("ZonePrefab", &VoidZonesSettings::ZonePrefab);
    t.Field("PrepareDuration", &VoidZonesSettings::PrepareDuration);
    t.Field("AttackDuration", &VoidZonesSettings::AttackDuration);
    t.Field("HitThroughObstacles", &VoidZonesSettings::HitThroughObstacles);
    t.Field("Color", &VoidZonesSettings::Color);
    t.Field("Zones", &VoidZonesSettings::Zones);
}

} // namespace Tovarin::Quellbrand
