// A gun turns a bullet kind into flying bullets: it keeps the magazine count, paces shots by the
// cooldown, launches each bullet from its fire pivot and, for endless ammunition, refills itself
// after the magazine empties. Aiming is the caller's business: turn the gun (or its pivot) first.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "engine/routine/Routine.h"
#include "game/weapons/BulletSettings.h"
#include "game/weapons/GunSettings.h"

namespace Tovarin::Quellbrand {

class Bullet;

class Gun : public Engine::Behaviour {
public:
    Core::GameSignal<> OnFired;
    Core::GameSignal<> OnReloadStarted;
    Core::GameSignal<> OnReloadFinished;

    // The muzzle: bullets start at its position with its rotation, so its forward is the launch
    // direction.
    Engine::Handle<Engine::Transform> FirePivot;
    // The kind fired next; must be set whenever the count is above zero.
    const BulletSettings* CurrentBullet = nullptr;
    const GunSettings* Settings = nullptr;

    int CurrentBulletCount = 0;
    // Game time of the last shot, or the shifted time SetNextFireTime wrote.
    float LastShotTime = 0;
    // Information for listeners only: during the wait the count is 0, which already stops Fire.
    bool IsReloading = false;

    int MaxBulletCount() const { return Settings ? Settings->Data.BulletsAmount : 0; }
    bool CanFireByCooldown() const;
    bool CanFireByAmmo() const { return CurrentBulletCount > 0; }
    bool CanFire() const { return CanFireByCooldown() && CanFireByAmmo(); }
    // Where every gun places its bullets: the current SignalBus.DefaultSpawnParent.
    static Engine::Transform* BulletParent();

    // The creation step, on creation (fields from the data are in place): an endless gun starts
    // full.
    void Awake() override;

    // The launched bullet, or null when the cooldown or the magazine does not allow a shot (then
    // nothing changes and no event is raised). The caller may set the bullet's DeathCallback.
    Bullet* Fire();
    // Makes the next shot possible exactly `offset` seconds from now, whatever the cooldown.
    void SetNextFireTime(float offset);

    // The automatic refill: raises OnReloadStarted at once, waits ReloadDuration, fills up.
    Engine::Routine ReloadingAmmo();

    static void Describe(Engine::RecordBuilder<Gun>& t) {
        t.Field("FirePivot", &Gun::FirePivot);
        t.Field("CurrentBullet", &Gun::CurrentBullet);
        t.Field("Settings", &Gun::Settings);
    }

protected:
    // Around each shot that happens: before the clock and the count change, and after the bullet
    // was launched but before OnFired.
    virtual void OnBeforeFire() {}
    virtual void OnAfterFire() {}
};

} // namespace Tovarin::Quellbrand
