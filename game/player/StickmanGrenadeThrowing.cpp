#include "game/player/StickmanGrenadeThrowing.h"

#include "core/utils/IEnumerableExtensions.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/FireableBossPart.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/BulletPhysics.h"

#include <vector>

namespace Tovarin::Quellbrand {

bool StickmanGrenadeThrowing::CanFire() const {
    const Quellbrand::Gun* gun = GrenadeGun.Get();
    return gun && gun->CanFireByCooldown() && gun->CurrentBulletCount > 0;
}

BossMain* StickmanGrenadeThrowing::TargetBoss() const { return SignalBus::CurrentBoss.Value().Get(); }

void StickmanGrenadeThrowing::OnCreate() {
    ActorObserver::OnCreate();
    anim.Find(Actor());
    movement.Find(Actor());
}

void StickmanGrenadeThrowing::Throw() {
    if (!CanFire())
        return;
    if (WaitForThrow) {
        Abort();
        ThrowImmidieate();
    }
    WaitForThrow = true;
    // A throw in its follow-through ends here with the layer still up; the new one keeps it up.
    if (throwRoutine.IsSet())
        StopRoutine(throwRoutine);
    throwRoutine = StartRoutine(ThrowRoutine());
}

void StickmanGrenadeThrowing::Abort() {
    if (StickmanAnimationHooks* hooks = Anim())
        hooks->SetTopLayerWeight(0);
    if (throwRoutine.IsSet())
        StopRoutine(throwRoutine);
    throwRoutine = {};
}

void StickmanGrenadeThrowing::ThrowImmidieate() {
    AimToBoss();
    if (Quellbrand::Gun* gun = GrenadeGun.Get())
        gun->Fire();
    WaitForThrow = false;
}

void StickmanGrenadeThrowing::AimToBoss() {
    const BossMain* boss = TargetBoss();
    Quellbrand::Gun* gun = GrenadeGun.Get();
    if (!boss || !boss->IsAlive() || !gun)
        return;
    const BossPartsHandler* handler = boss->GetObserver<BossPartsHandler>();
    if (!handler)
        return;
    std::vector<FireableBossPart*> live;
    for (const Engine::Handle<FireableBossPart>& entry : handler->Parts)
        if (FireableBossPart* part = entry.Get(); part && part->CurrentHealth.Value() > 0)
            live.push_back(part);
    const FireableBossPart* target = ::Core::IEnumerableExtensions::RandomElement(live);
    const Engine::Transform* pivot = gun->FirePivot.Get();
    if (!target || !pivot || !gun->CurrentBullet)
        return;

    const BulletPhysicsData& physics = gun->CurrentBullet->Data.PhysicsData;
    Engine::Vector3 flatter, steeper;
    const int solutions = BulletPhysics::CalculateDirectionForTarget(pivot->Position(), physics.StartSpeed,
                                                                     target->GetTransform().Position(),
                                                                     physics.Gravity, flatter, steeper);
    if (solutions > 0)
        gun->GetTransform().SetForward(flatter);
}

Engine::Routine StickmanGrenadeThrowing::ThrowRoutine() {
    StickmanAnimationHooks* hooks = Anim();
    if (hooks) {
        hooks->SetTopLayerWeight(1);
        hooks->Throw(ThrowsRightHanded());
    }
    const float delay = hooks ? hooks->ThrowDelay() : 0.0f;
    const float duration = hooks ? hooks->ThrowDuration() : 0.0f;
    co_await Engine::WaitForSeconds{delay};
    ThrowImmidieate();
    // Negative without a throw clip: that wait ends on the next frame.
    co_await Engine::WaitForSeconds{duration - delay};
    Abort();
}

bool StickmanGrenadeThrowing::ThrowsRightHanded() const {
    const StickmanMoveHooks* hooks = movement.Get();
    return !hooks || hooks->LastMoveVectorXZ().x >= 0;
}

} // namespace Tovarin::Quellbrand
