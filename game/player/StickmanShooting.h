// The stickman's automatic fire. While it stands (between a joystick release and the next drag) it
// works through the boss's live weak parts in a fixed order, turns the gun towards the current one
// and fires the main gun as often as the gun's cooldown allows, while the line of fire is clear.
// Every frame it also publishes the magazine count for the HUD. Moving is not its business.
#pragma once

#include "core/ActorObserver.h"
#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Transform.h"
#include "game/boss/BossMain.h"
#include "game/boss/FireableBossPart.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Raycaster.h"

#include <vector>

namespace Tovarin::Quellbrand {

class HumanoidPlayerAnimation;

class StickmanShooting : public Core::ActorObserver<StickmanMain> {
public:
    // Raised exactly when firing starts and when it stops, never twice in a row.
    Core::GameSignal<> OnStartFiring;
    Core::GameSignal<> OnStopFiring;

    // Turn rate of the aim, per second: each frame the aim covers this times the frame's delta
    // of the remaining angle.
    float AimSmoothSpeed = 10;
    // Seconds from the start of firing to the first shot, whatever the cooldown.
    float DelayBeforeFire = 0.1f;
    // The main gun.
    Engine::Handle<BubleGun> Gun;
    // The part of the rig that turns to aim, after the gun's fire pivot.
    Engine::Handle<Engine::Transform> GunRotatePivot;
    // The line-of-fire check: what it can hit (layers, ignored colliders, reach) is an obstacle.
    Quellbrand::Raycaster Raycaster;
    bool IsFiring = false;
    // The last line-of-fire check found nothing in the way; used by the next frame's firing.
    bool CanFireByRaycast = false;
    // The order of fire, drawn up when firing starts: the last attached entry is the target.
    std::vector<Engine::Handle<FireableBossPart>> Targets;

    // A gun is set, its cooldown has passed and its magazine holds a shot.
    bool CanFire() const;
    // The current boss (SignalBus.CurrentBoss), null when there is none.
    BossMain* TargetBoss() const;
    // The wrapper of the actor's animation observer, looked up at each use; null without one.
    HumanoidPlayerAnimation* Anim() const;

    // The stickman died: firing stops.
    void OnDead() override;
    // Each frame: aim, fire, check the line of fire, publish the ammunition, stop on an empty
    // magazine; in this order.
    void Update() override;

    // When the joystick is released. Does nothing while firing already, within the gun's cooldown
    // or with an empty magazine, and nothing retries it later. The first shot comes
    // DelayBeforeFire seconds from now.
    void StartFiring();
    // When a drag starts, and when the targets or the magazine run out. Does nothing when idle.
    void StopFiring();

    void UpdateAiming();
    void UpdateFiring();
    // The boss's parts with health in the order of fire: sorted by their distance from the
    // highest part, nearest first, so that the farthest is shot first and the highest last.
    std::vector<Engine::Handle<FireableBossPart>> GenerateTargetList() const;
    // The same list written into `out` (cleared first), which keeps its capacity.
    void GenerateTargetList(std::vector<Engine::Handle<FireableBossPart>>& out) const;
    // The last attached entry of Targets; entries after it that came off are dropped on the way.
    FireableBossPart* GetNextTarget();
    // Turns the fire pivot, then GunRotatePivot, a step of the frame towards the target point.
    void SetAimDirection(Engine::Vector3 target);

    static void Describe(Engine::RecordBuilder<StickmanShooting>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
        t.Field("AimSmoothSpeed", &StickmanShooting::AimSmoothSpeed, {0});
        t.Field("DelayBeforeFire", &StickmanShooting::DelayBeforeFire, {0});
        t.Field("Gun", &StickmanShooting::Gun);
        t.Field("GunRotatePivot", &StickmanShooting::GunRotatePivot);
        t.Field("Raycaster", &StickmanShooting::Raycaster);
    }

private:
    void SetShootingAnimation(bool value) const;
    Engine::Transform* FirePivot() const;

    Engine::Vector3 fireDirection{0.0f};
};

} // namespace Tovarin::Quellbrand
