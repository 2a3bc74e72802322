/*
 * Runs a grenade throw as a routine: Throw checks the gun, ThrowRoutine raises the upper-body
 * layer and waits for the release, ThrowImmidieate aims and fires, and Abort lowers the layer once
 * the clip has ended. WaitForThrow marks only the wind-up, while throwRoutine stays set through
 * the follow-through as well, and from these two a new Throw tells which phase it interrupts.
 */
#include "game/player/StickmanGrenadeThrowing.h"

#include "core/utils/IEnumerableExtensions.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/FireableBossPart.h"
#include "game/flow/SignalBus.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"
#include "game/player/StickmanMovement.h"
#include "game/weapons/BulletPhysics.h"

#include <vector>

namespace Tovarin::Quellbrand {

bool StickmanGrenadeThrowing::CanFire() const {
    const Quellbrand::Gun* gun = GrenadeGun.Get();
    return gun && gun->CanFireByCooldown() && gun->CurrentBulletCount > 0;
}

BossMain* StickmanGrenadeThrowing::TargetBoss() const { return SignalBus::CurrentBoss.Value().Get(); }

HumanoidPlayerAnimation* StickmanGrenadeThrowing::Anim() const {
    const StickmanMain* stickman = Actor();
    const StickmanAnimation* animation = stickman ? stickman->GetObserver<StickmanAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

void StickmanGrenadeThrowing::Throw() {
    if (!CanFire())
        return;
    // Abort comes first so that the old routine cannot fire again after this early release. With a
    // delay of 0.4 s and a second Throw at 0.2 s, the gun is asked to fire at 0.2 s and a new
    // wind-up begins.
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
    if (HumanoidPlayerAnimation* anim = Anim())
        anim->SetTopLayerWeight(0);
    if (throwRoutine.IsSet())
        StopRoutine(throwRoutine);
    throwRoutine = {};
}

void StickmanGrenadeThrowing::ThrowImmidieate() {
    AimToBoss();
    if (Quellbrand::Gun* gun = GrenadeGun.Get())
        gun->Fire();
    // Cleared even when there is no gun or it refuses the shot, so the next Throw does not take a
    // finished wind-up for a pending one.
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
    // Filtered before the random pick: with parts at health 0, 40 and 15, the choice is between
    // the last two.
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
    // Without a solution the gun keeps its direction, and ThrowImmidieate still fires it.
    if (solutions > 0)
        gun->GetTransform().SetForward(flatter);
}

Engine::Routine StickmanGrenadeThrowing::ThrowRoutine() {
    // The wrapper is looked up again after each wait: it may be gone by then.
    float delay = 0;
    if (HumanoidPlayerAnimation* anim = Anim()) {
        anim->SetTopLayerWeight(1);
        anim->Throw(ThrowsRightHanded());
        delay = anim->ThrowDelay();
    }
    co_await Engine::WaitForSeconds{delay};
    ThrowImmidieate();
    const HumanoidPlayerAnimation* anim = Anim();
    // Both times count from the clip's start, so the second wait covers only the rest: a 1.2 s
    // clip released at 0.5 s leaves 0.7 s.
    const float duration = anim ? anim->ThrowDuration() : 0.0f;
    // Negative without a throw clip: that wait ends on the next frame.
    co_await Engine::WaitForSeconds{duration - delay};
    Abort();
}

bool StickmanGrenadeThrowing::ThrowsRightHanded() const {
    const StickmanMain* stickman = Actor();
    const StickmanMovement* movement = stickman ? stickman->GetObserver<StickmanMovement>() : nullptr;
    // Right is the default, both without a movement observer and at x = 0; an x of -0.3 throws
    // with the left.
    return !movement || movement->CurrentMoveVectorXZ().x >= 0;
}

} // namespace Tovarin::Quellbrand
