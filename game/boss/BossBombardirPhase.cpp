/*
 * Throws a volley of bombs whose pace and length come from the gun's cooldown and magazine. The
 * begin hooks the gun's reload events and picks a target point; each frame then scatters a landing
 * point near it, solves the arc, turns the gun and tries a shot. The reload after the last bomb
 * stops the phase through those events, so the phase can end in the middle of UpdateFiring.
 */
#include "game/boss/BossBombardirPhase.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/random/Random.h"
#include "engine/world/World.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossMovement.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletPhysics.h"

namespace Tovarin::Quellbrand {

using Engine::Vector3;

bool BossBombardirPhase::CanBegin() const {
    const Quellbrand::Gun* gun = Gun.Get();
    return gun && !gun->IsReloading;
}

bool BossBombardirPhase::CanFire() const {
    const Quellbrand::Gun* gun = Gun.Get();
    return gun && gun->CanFire();
}

HumanoidBossAnimation* BossBombardirPhase::Anim() const {
    BossMain* boss = Boss.Get();
    BossAnimation* animation = boss ? boss->GetObserver<BossAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

BossMovement* BossBombardirPhase::bossMove() const {
    BossMain* boss = Boss.Get();
    return boss ? boss->GetObserver<BossMovement>() : nullptr;
}

void BossBombardirPhase::Start() {
    if (!Gun)
        Engine::Log::Error("[BossBombardirPhase] '" + GetGameObject().Path() +
                           "' has no Gun: the bombardier phase never begins");
}

void BossBombardirPhase::Update() { UpdateFiring(); }

// Removal binds its listeners anew, so it relies on two listeners for the same object and method
// comparing equal.
void BossBombardirPhase::ListenToGun(Quellbrand::Gun& gun, bool isOn) {
    auto started = Core::Listener<>::Bind<&BossBombardirPhase::GunOnReloadStarted>(this);
    auto finished = Core::Listener<>::Bind<&BossBombardirPhase::GunOnReloadFinished>(this);
    if (isOn) {
        gun.OnReloadStarted.AddListener(started);
        gun.OnReloadFinished.AddListener(finished);
    } else {
        gun.OnReloadStarted.RemoveListener(started);
        gun.OnReloadFinished.RemoveListener(finished);
    }
}

void BossBombardirPhase::OnAttackBegin() {
    HumanoidBossAnimation* anim = Anim();
    Quellbrand::Gun* gun = Gun.Get();
    if (gun) {
        if (anim && gun->Settings)
            anim->SetAttackDuration(gun->Settings->Data.Cooldown);
        // The first bomb leaves when the throw animation reaches its release.
        gun->SetNextFireTime(anim ? anim->AttackDelay() : 0.0f);
        ListenToGun(*gun, true);
    }
    if (anim)
        anim->SetIsBombarerAttacking(true);
    // Works only if the phase already counts as active here; otherwise the volley would aim at the
    // previous volley's point, or at the world origin the first time.
    AimToRandomTarget();
}

void BossBombardirPhase::OnAttackStop() {
    if (Quellbrand::Gun* gun = Gun.Get())
        ListenToGun(*gun, false);
    if (HumanoidBossAnimation* anim = Anim())
        anim->SetIsBombarerAttacking(false);
    if (BossMovement* move = bossMove())
        move->FollowPlayer = true;
}

void BossBombardirPhase::GunOnReloadStarted() {
    if (IsActive())
        StopAttack();
}

void BossBombardirPhase::GunOnReloadFinished() {}

// With AngleRange 90 the angle lies between -45 and 45; a player 10 units ahead on +z and an angle
// of 30 give a point 5 along x and 8.66 along z. Without a player the point is the phase's own
// position.
Vector3 BossBombardirPhase::GenerateAttackTarget() const {
    const Vector3 own = GetTransform().Position();
    const StickmanMain* player = Target.Get();
    const Vector3 v = player ? player->GetTransform().Position() - own : Vector3(0.0f);
    const float a = Engine::Random::Range(-AngleRange / 2, AngleRange / 2);
    return own + Engine::Math::Rotate(Engine::Math::AngleAxis(a, Vector3(0, 1, 0)), v);
}

void BossBombardirPhase::AimToRandomTarget() {
    // Also covers the call at the end of UpdateFiring: once the last bomb has ended the phase, a
    // new target would turn the boss away from the player it has just gone back to facing.
    if (!IsActive())
        return;
    attackTarget = GenerateAttackTarget();
    if (BossMovement* move = bossMove())
        move->FollowCustomTarget(attackTarget, AttackRotationSpeed);
}

void BossBombardirPhase::UpdateFiring() {
    if (!IsActive())
        return;
    Quellbrand::Gun* gun = Gun.Get();
    if (!gun)
        return;
    // A fresh scatter every frame, also on frames that throw nothing. Both parts are
    // non-negative: the landing spot falls on the +x, +z side of the target, not around it.
    const float u1 = Engine::Random::Value();
    // Drawn in its own statement because C++ leaves the evaluation order of constructor arguments
    // open, so inline draws could swap x and z between compilers.
    const float u2 = Engine::Random::Value();
    const Vector3 landing = attackTarget + Vector3(u1, 0, u2) * MaxShootRandomOffset;
    const Vector3 aim = landing + TargetOffset;

    const Engine::Transform* pivot = gun->FirePivot.Get();
    const BulletSettings* kind = gun->CurrentBullet;
    if (!pivot || !kind)
        return;
    Vector3 s0(0.0f), s1(0.0f);
    const BulletPhysicsData& physics = kind->Data.PhysicsData;
    // Out of reach: this frame throws nothing and the cooldown is not spent.
    if (BulletPhysics::CalculateDirectionForTarget(pivot->Position(), physics.StartSpeed, aim,
                                                   physics.Gravity, s0, s1) == 0)
        return;
    // Must come before Fire so the bomb leaves along the solved arc. Past the check above s0 holds
    // a solution; s1, the possible second one, is not used.
    gun->GetTransform().SetForward(s0);

    // The volley's last bomb ends the phase inside Fire (the reload starts there) and still comes
    // out here, so it gets its marker.
    Bullet* bomb = gun->Fire();
    if (!bomb || !MarkerPrefab)
        return;
    if (BombMarker* marker =
            GetWorld().Instantiate(MarkerPrefab, landing, Engine::Math::Identity(), nullptr)) {
        // Holds a handle, not the phase or a raw pointer: the bomb may land after the phase has
        // stopped, and the marker may be gone by then.
        bomb->DeathCallback = [placed = Engine::Handle<BombMarker>(marker)] {
            if (BombMarker* m = placed.Get())
                m->GetWorld().Destroy(m->GetGameObject());
        };
    }
    if (NewTargetEachShoot)
        AimToRandomTarget();
}

} // namespace Tovarin::Quellbrand
