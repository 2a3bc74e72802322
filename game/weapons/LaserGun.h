// A laser: while active, a beam from the fire pivot to the first thing its ray cast finds,
// refreshed at a fixed rate rather than every frame, and a hit report to that thing's laser hit
// trigger at each refresh. The boss's laser phase switches such guns on and off.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/Raycaster.h"

namespace Tovarin::Quellbrand {

class LaserGun : public Engine::Behaviour {
public:
    float LaserUpdateRate = 0.05f; // seconds between refreshes
    Quellbrand::Raycaster Raycaster;
    // Set by the gun's user before activation; only the first beam is ever built from it.
    Engine::TemplateRef<LaserBeam> LaserPrefab;
    Engine::Handle<Engine::Transform> FirePivot;
    bool IsActive = false;
    // Not reset by activation: the first refresh after an activation waits for the interval.
    float LastUpdateTime = 0;
    // Built on the first activation, as a child of the gun, and kept.
    Engine::Handle<LaserBeam> Laser;

    // Shows the beam (building it on first use); nothing when already active.
    void Activate();
    // Hides the beam but keeps it; nothing when inactive.
    void Deactivate();

    // Each frame: refreshes the beam when active and the interval has passed.
    void Update() override;
    // One refresh: the ray cast, the beam's two points, and the hit report.
    void UpdateLaser();

    static void Describe(Engine::RecordBuilder<LaserGun>& t) {
        t.Field("LaserUpdateRate", &LaserGun::LaserUpdateRate);
        t.Field("Raycaster", &LaserGun::Raycaster);
        t.Field("LaserPrefab", &LaserGun::LaserPrefab);
        t.Field("FirePivot", &LaserGun::FirePivot);
    }
};

} // namespace Tovarin::Quellbrand
