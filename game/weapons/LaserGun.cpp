/*
 * Keeps one beam object and switches it on and off, while Update paces the refreshes. Each refresh
 * casts a ray from the pivot, stretches the beam to the end point and reports the hit to the
 * collider's trigger, if it has one.
 */
#include "game/weapons/LaserGun.h"

#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/weapons/LaserHitTrigger.h"

namespace Tovarin::Quellbrand {

void LaserGun::Activate() {
    if (IsActive)
        return;
    if (!Laser && LaserPrefab) {
        Engine::Transform& own = GetTransform();
        Laser = GetWorld().Instantiate(LaserPrefab, own.Position(), own.Rotation(), &own);
    }
    IsActive = true;
    if (LaserBeam* beam = Laser.Get())
        beam->GetGameObject().SetActive(true);
}

void LaserGun::Deactivate() {
    if (!IsActive)
        return;
    IsActive = false;
    if (LaserBeam* beam = Laser.Get())
        beam->GetGameObject().SetActive(false);
}

void LaserGun::Update() {
    if (!IsActive)
        return;
    const float now = Engine::Time::GameTime();
    if (now < LastUpdateTime + LaserUpdateRate)
        return;
    // Counts from the current frame, so lost time is not caught up: with a rate of 0.05, a refresh
    // at 0.06 puts the next at 0.11 or later.
    LastUpdateTime = now;
    UpdateLaser();
}

void LaserGun::UpdateLaser() {
    Engine::Transform& pivot = FirePivot.Checked();
    const Engine::Vector3 p = pivot.Position();
    const Engine::Vector3 f = pivot.Forward();
    Engine::Vector3 end(0.0f);
    const bool hit = Raycaster.Raycast(p, f, end);
    // Without a beam (no template was ever given) there is nothing to show and nothing to hit with.
    LaserBeam* beam = Laser.Get();
    if (!beam)
        return;
    // The beam is redrawn on a miss too; only the hit report needs a hit.
    beam->SetPoints(p, end);
    if (!hit)
        return;
    Engine::Collider* collider = Raycaster.HitCollider.Get();
    if (!collider)
        return;
    if (LaserHitTrigger* target = collider->GetComponent<LaserHitTrigger>())
        target->HitBy(*beam);
}

} // namespace Tovarin::Quellbrand
