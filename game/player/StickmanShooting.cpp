/*
 * Runs a burst of fire from StartFiring to StopFiring, with IsFiring as the state that the
 * per-frame steps test. StartFiring fills Targets, which is then used as a stack: GetNextTarget
 * reads its back and pops entries that are gone or detached. Update aims first and fires second,
 * and either step may end the burst. The raycast comes after both, so firing relies on the result
 * of the frame before.
 */
#include "game/player/StickmanShooting.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/boss/BossPartsHandler.h"
#include "game/flow/SignalBus.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"

#include <algorithm>

namespace Tovarin::Quellbrand {

bool StickmanShooting::CanFire() const {
    const BubleGun* gun = Gun.Get();
    return gun && gun->CanFireByCooldown() && gun->CurrentBulletCount > 0;
}

BossMain* StickmanShooting::TargetBoss() const { return SignalBus::CurrentBoss.Value().Get(); }

HumanoidPlayerAnimation* StickmanShooting::Anim() const {
    const StickmanMain* stickman = Actor();
    const StickmanAnimation* animation = stickman ? stickman->GetObserver<StickmanAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

void StickmanShooting::OnDead() {
    ActorObserver::OnDead();
    if (IsFiring)
        StopFiring();
}

void StickmanShooting::StartFiring() {
    if (!CanFire() || IsFiring)
        return;
    BubleGun& gun = Gun.Checked();
    // CanFire has just required the cooldown to have passed, so this sets a new wait for the first
    // shot.
    gun.SetNextFireTime(DelayBeforeFire);
    SetShootingAnimation(true);
    // The aim starts from where the gun points now; otherwise the first turn would begin at the
    // direction left by the previous burst.
    if (Engine::Transform* pivot = FirePivot())
        fireDirection = pivot->Forward();
    if (TargetBoss())
        GenerateTargetList(Targets);
    // Set before the signal is raised, so a listener sees the new state and may call StopFiring at
    // once.
    IsFiring = true;
    OnStartFiring.Raise();
}

void StickmanShooting::StopFiring() {
    if (!IsFiring)
        return;
    SetShootingAnimation(false);
    // Cleared before the signal, so a listener that calls StopFiring again returns at the guard
    // and the signal is not raised twice.
    IsFiring = false;
    OnStopFiring.Raise();
}

void StickmanShooting::Update() {
    UpdateAiming();
    UpdateFiring();

    BubleGun* gun = Gun.Get();
    if (Engine::Transform* pivot = FirePivot()) {
        const Engine::Vector3 origin = pivot->Position();
        const Engine::Vector3 forward = pivot->Forward();
        Engine::Vector3 hitPoint;
        // From a unit behind the muzzle, so that an obstacle touching the gun still counts.
        CanFireByRaycast = !Raycaster.Raycast(origin - forward * 1.0f, forward, hitPoint);
    }
    // Published after UpdateFiring, so the count includes what this frame's Fire did to the
    // magazine.
    if (gun)
        SignalBus::PlayerAmmoCount.SetValue(gun->CurrentBulletCount);
    // Ends the burst in the frame that emptied the magazine instead of one frame later.
    if (IsFiring && (!gun || gun->CurrentBulletCount <= 0))
        StopFiring();
}

void StickmanShooting::UpdateAiming() {
    if (!IsFiring)
        return;
    if (FireableBossPart* part = GetNextTarget())
        SetAimDirection(part->CenterPosition());
    else
        StopFiring();
}

void StickmanShooting::UpdateFiring() {
    if (!IsFiring)
        return;
    BubleGun* gun = Gun.Get();
    if (!gun || gun->CurrentBulletCount <= 0) {
        StopFiring();
        return;
    }
    if (!CanFireByRaycast) {
        // Keeps aiming, but the stickman does not look as if it shoots into a wall.
        SetShootingAnimation(false);
        return;
    }
    SetShootingAnimation(true);
    // Called on each frame with a clear line; there is no cooldown test here because the gun
    // itself limits the rate.
    gun->Fire();
}

// Builds a fresh vector for the caller, while StartFiring passes Targets to the other overload to
// reuse its memory.
std::vector<Engine::Handle<FireableBossPart>> StickmanShooting::GenerateTargetList() const {
    std::vector<Engine::Handle<FireableBossPart>> live;
    GenerateTargetList(live);
    return live;
}

void StickmanShooting::GenerateTargetList(std::vector<Engine::Handle<FireableBossPart>>& live) const {
    live.clear();
    const BossMain* boss = TargetBoss();
    const BossPartsHandler* handler = boss ? boss->GetObserver<BossPartsHandler>() : nullptr;
    if (!handler)
        return;
    live.reserve(handler->Parts.size());
    for (const Engine::Handle<FireableBossPart>& entry : handler->Parts)
        if (const FireableBossPart* part = entry.Get(); part && part->CurrentHealth.Value() > 0)
            live.push_back(entry);
    // The code below dereferences the highest part, which exists only if the list has an entry.
    if (live.empty())
        return;

    const FireableBossPart* top = nullptr;
    float topHeight = 0;
    for (const Engine::Handle<FireableBossPart>& entry : live) {
        const float height = entry->CenterPosition().y;
        // The strict comparison keeps the first of several equally high parts, so the choice
        // follows the handler's order.
        if (!top || height > topHeight) {
            top = entry.Get();
            topHeight = height;
        }
    }
    const Engine::Vector3 origin = top->CenterPosition();
    auto distance = [&origin](const Engine::Handle<FireableBossPart>& part) {
        // Squared distances sort the same way as real ones and need no square root.
        return Engine::Math::SqrMagnitude(part->GetTransform().Position() - origin);
    };
    // A stable insertion sort: a boss has a handful of parts, and unlike std::stable_sort it needs
    // no buffer of its own, so starting to fire allocates nothing once the list has grown.
    for (size_t i = 1; i < live.size(); ++i) {
        // Copied out because the shift below overwrites this slot. Squared distances 0, 9, 4
        // become 0, 4, 9, and GetNextTarget then takes the 9 first. Since only a strictly smaller
        // distance moves ahead, equal ones keep their order.
        Engine::Handle<FireableBossPart> entry = live[i];
        const float d = distance(entry);
        size_t j = i;
        for (; j > 0 && d < distance(live[j - 1]); --j)
            live[j] = live[j - 1];
        live[j] = entry;
    }
}

// A handle may have become empty since the list was drawn up, hence the null test. Popped entries
// do not come back until StartFiring builds a new list.
FireableBossPart* StickmanShooting::GetNextTarget() {
    while (!Targets.empty()) {
        FireableBossPart* part = Targets.back().Get();
        if (part && part->IsAttached())
            return part;
        Targets.pop_back();
    }
    return nullptr;
}

void StickmanShooting::SetAimDirection(Engine::Vector3 target) {
    Engine::Transform* pivot = FirePivot();
    if (!pivot)
        return;
    const Engine::Vector3 desired = target - pivot->Position();
    // At speed 10 and a frame of 0.02 seconds the factor is 0.2, a fifth of the remaining turn.
    // The result stays in fireDirection as the start of the next step.
    fireDirection = Engine::Math::Slerp(fireDirection, desired, AimSmoothSpeed * Engine::Time::DeltaTime());
    pivot->SetForward(fireDirection);
    if (Engine::Transform* rotatePivot = GunRotatePivot.Get())
        rotatePivot->SetForward(fireDirection);
}

void StickmanShooting::SetShootingAnimation(bool value) const {
    if (HumanoidPlayerAnimation* anim = Anim())
        anim->SetIsShooting(value);
}

Engine::Transform* StickmanShooting::FirePivot() const {
    const BubleGun* gun = Gun.Get();
    return gun ? gun->FirePivot.Get() : nullptr;
}

} // namespace Tovarin::Quellbrand
