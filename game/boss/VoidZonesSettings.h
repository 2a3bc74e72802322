// One void-zone attack as data: the zone template and the zones in the order they open, each with
// its bearing, width and delay. Zones that do not use their own timing and looks share the
// asset's, copied into them when the asset is read.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/math/Types.h"

#include <vector>

namespace Tovarin::Quellbrand {

class VoidZone;

struct VoidZoneData {
    // Seconds: the zone's own delay. Delays add up along the list: a zone waits for its own and
    // every earlier zone's.
    float Delay = 0;
    // Degrees: the bearing of the wedge's centre line, from +x towards +z.
    float Angle = 0;
    // Degrees: the wedge's full width.
    float Size = 20;
    // The zone keeps its own PrepareDuration, AttackDuration, HitThroughObstacles and Color instead
    // of the asset's.
    bool CustomOptions = false;
    // Carried along; no rule reads it.
    bool HitThroughObstacles = false;
    // Seconds of warning before the zone damages.
    float PrepareDuration = 0.5f;
    // Seconds of damaging.
    float AttackDuration = 0.5f;
    // Carried along; no rule reads it.
    Engine::Color Color = Engine::Color::Red();

    static void Describe(Engine::RecordBuilder<VoidZoneData>& t) {
        t.Field("Delay", &VoidZoneData::Delay);
        t.Field("Angle", &VoidZoneData::Angle);
        t.Field("Size", &VoidZoneData::Size);
        t.Field("CustomOptions", &VoidZoneData::CustomOptions);
        t.Field("HitThroughObstacles", &VoidZoneData::HitThroughObstacles);
        t.Field("PrepareDuration", &VoidZoneData::PrepareDuration);
        t.Field("AttackDuration", &VoidZoneData::AttackDuration);
        t.Field("Color", &VoidZoneData::Color);
    }
};

class VoidZonesSettings : public Engine::SettingsAsset {
public:
    Engine::TemplateRef<VoidZone> ZonePrefab;
    // Shared by every zone without CustomOptions; the data is expected to set them.
    float PrepareDuration = 0;
    float AttackDuration = 0;
    bool HitThroughObstacles = false;
    Engine::Color Color;
    std::vector<VoidZoneData> Zones;

    // Once the asset has been read: every zone without CustomOptions takes the shared values.
    void OnValidate() override;

    // Out of line: the template reference needs the complete VoidZone.
    static void Describe(Engine::RecordBuilder<VoidZonesSettings>& t);
};

} // namespace Tovarin::Quellbrand
