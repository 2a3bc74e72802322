// The tuning of a laser sweep: the beam its laser guns show, how fast the boss turns to the sweep's
// start and across it, and how far either side of the player the sweep reaches. One asset may be
// shared by several bosses.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

namespace Tovarin::Quellbrand {

class LaserBeam;

class BossLaserSettings : public Engine::SettingsAsset {
public:
    Engine::TemplateRef<LaserBeam> LaserPrefab;
    // Degrees per second while turning to the sweep's start.
    float PrepareRotateSpeed = 30;
    // Degrees per second during the sweep.
    float RotateSpeed = 10;
    // Degrees: the sweep starts this far to one side of the player and ends this far to the other.
    float AngleFromTarget = 45;

    // Seconds of turning a sweep from facing the player would take, tolerances left out (10.5 with
    // the defaults); for tuning only.
    float expectedDuration() const;

    // Out of line: the template reference needs the complete LaserBeam.
    static void Describe(Engine::RecordBuilder<BossLaserSettings>& t);
};

} // namespace Tovarin::Quellbrand
