/*
 * Fires a shot in a fixed order: check, spend the round, start a refill if that emptied an endless
 * gun, then build and launch the bullet. The cooldown is measured from LastShotTime, which both
 * Fire and SetNextFireTime write.
 */
#include "game/weapons/Gun.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/Bullet.h"

namespace Tovarin::Quellbrand {

bool Gun::CanFireByCooldown() const {
    return Settings && Engine::Time::GameTime() >= LastShotTime + Settings->Data.Cooldown;
}

Engine::Transform* Gun::BulletParent() { return SignalBus::DefaultSpawnParent.Value().Get(); }

void Gun::Awake() {
    // Other guns keep the count they already have.
    if (Settings && Settings->Data.InfiniteAmmo)
        CurrentBulletCount = MaxBulletCount();
}

Bullet* Gun::Fire() {
    if (!CanFireByCooldown() || CurrentBulletCount <= 0)
        return nullptr;

    OnBeforeFire();
    LastShotTime = Engine::Time::GameTime();
    // The clamp also cuts a count above the magazine size: 15 rounds with a size of 10 become 10,
    // not 14.
    CurrentBulletCount = Engine::Math::Clamp(CurrentBulletCount - 1, 0, MaxBulletCount());
    // The reload's first part (its start event) runs now, before this shot's bullet exists.
    if (Settings->Data.InfiniteAmmo && CurrentBulletCount <= 0)
        StartRoutine(ReloadingAmmo());

    if (!CurrentBullet)
        throw Engine::NullReferenceError("BulletSettings");
    Engine::Transform& pivot = FirePivot.Checked();
    Bullet* bullet =
        GetWorld().Instantiate(CurrentBullet->Prefab, pivot.Position(), pivot.Rotation(), BulletParent());
    if (!bullet)
        throw Engine::NullReferenceError("Bullet");
    bullet->Launch(&CurrentBullet->Data);

    OnAfterFire();
    OnFired.Raise();
    return bullet;
}

void Gun::SetNextFireTime(float offset) {
    const float cooldown = Settings ? Settings->Data.Cooldown : 0.0f;
    // The cooldown is subtracted because CanFireByCooldown adds it again: at time 10 with offset 1
    // and cooldown 0.2 this stores 10.8, so firing opens at 11.
    LastShotTime = Engine::Time::GameTime() + offset - cooldown;
}

Engine::Routine Gun::ReloadingAmmo() {
    IsReloading = true;
    OnReloadStarted.Raise();
    co_await Engine::WaitForSeconds{Settings ? Settings->Data.ReloadDuration : 0.0f};
    CurrentBulletCount = MaxBulletCount();
    IsReloading = false;
    OnReloadFinished.Raise();
}

} // namespace Tovarin::Quellbrand
