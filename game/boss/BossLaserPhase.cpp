/*
 * Sweeps laser beams across the place where the player stood when the attack began. The routine
 * LaserHitting runs the whole attack: it fixes two end directions and the beam pitch, waits for
 * the boss to face the first, lights the guns, lets the turning boss carry them to the second,
 * then waits out the finish animation and stops the phase. BossMovement does the turning; the
 * routine only sets its targets and polls Faces.
 */
#include "game/boss/BossLaserPhase.h"

#include "core/utils/TransformExtensions.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossMovement.h"
#include "game/boss/HumanoidBossAnimation.h"

namespace Tovarin::Quellbrand {

using Engine::Vector3;

namespace Math = Engine::Math;

BossMovement* BossLaserPhase::bossMove() const {
    BossMain* boss = Boss.Get();
    return boss ? boss->GetObserver<BossMovement>() : nullptr;
}

HumanoidBossAnimation* BossLaserPhase::bossAnim() const {
    BossMain* boss = Boss.Get();
    BossAnimation* animation = boss ? boss->GetObserver<BossAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

// The defaults are static so that the reference outlives this call; LaserHitting keeps it across
// its waits.
const BossLaserSettings& BossLaserPhase::Tuning() const {
    // A phase without settings has been reported at its start; it sweeps with the defaults.
    static const BossLaserSettings defaults;
    return Settings ? *Settings : defaults;
}

Engine::Transform* BossLaserPhase::Pivot() const {
    BossMovement* move = bossMove();
    return move ? move->RotatePivot.Get() : nullptr;
}

// The angle is taken in three dimensions, so a difference in pitch uses up tolerance too. Without
// a pivot this stays false and a loop waiting for it would not end, which is why LaserHitting
// checks Pivot before its first wait.
bool BossLaserPhase::Faces(Vector3 direction) const {
    const Engine::Transform* pivot = Pivot();
    return pivot && Math::Angle(pivot->Forward(), direction) < FacingTolerance;
}

void BossLaserPhase::Start() {
    if (LaserGuns.empty())
        Engine::Log::Error("[BossLaserPhase] '" + GetGameObject().Path() +
                           "' has no LaserGuns: the sweep shows no beam");
    if (!Settings)
        Engine::Log::Error("[BossLaserPhase] '" + GetGameObject().Path() +
                           "' has no Settings: the sweep has no beam template");
}

// With AngleFromTarget 30 and the aim point 10 units ahead on +z, startDir is (5, 0, 8.66) and
// finishDir is (-5, 0, 8.66): a sweep of 60 degrees with the player in the middle.
void BossLaserPhase::CalcDirections(Vector3 origin, Vector3& startDir, Vector3& finishDir) const {
    const StickmanMain* player = Target.Get();
    const Vector3 aim = (player ? player->GetTransform().Position() : Vector3(0.0f)) + TargetOffset;
    const Vector3 d = aim - origin;
    const float angle = Tuning().AngleFromTarget;
    startDir = Math::Rotate(Math::AngleAxis(angle, Vector3(0, 1, 0)), d);
    finishDir = Math::Rotate(Math::AngleAxis(-angle, Vector3(0, 1, 0)), d);
}

void BossLaserPhase::OnAttackBegin() { laserRoutine = StartRoutine(LaserHitting()); }

// A stop may come in the middle of the sweep, for instance when the boss dies, so this repeats the
// clean-up that LaserHitting does at its normal end.
void BossLaserPhase::OnAttackStop() {
    if (laserRoutine.IsSet())
        StopRoutine(laserRoutine);
    laserRoutine = {};
    for (const auto& handle : LaserGuns)
        if (LaserGun* gun = handle.Get())
            gun->Deactivate();
    if (BossMovement* move = bossMove())
        move->FollowPlayer = true;
    if (HumanoidBossAnimation* anim = bossAnim())
        anim->SetIsLaserAttacking(false);
}

Engine::Routine BossLaserPhase::LaserHitting() {
    // Everything reached through the boss is looked up again after each wait: the routine ends
    // with this phase, but the guns and the boss's parts live their own lives.
    if (HumanoidBossAnimation* anim = bossAnim())
        anim->SetIsLaserAttacking(true);
    const BossLaserSettings& settings = Tuning();

    const StickmanMain* player = Target.Get();
    const Vector3 aim = (player ? player->GetTransform().Position() : Vector3(0.0f)) + TargetOffset;
    // Only the first gun's pitch is measured, and all the guns use it. A gun 5 units above the aim
    // point and 5 away along the ground gets 45 degrees.
    if (LaserGun* first = LaserGuns.empty() ? nullptr : LaserGuns.front().Get())
        lookAngle = Math::EulerAngles(Math::LookRotation(aim - first->GetTransform().Position())).x;

    Vector3 startDir(0.0f), finishDir(0.0f);
    const BossMain* boss = Boss.Get();
    CalcDirections(boss ? boss->GetTransform().Position() : GetTransform().Position(), startDir, finishDir);

    if (!Pivot()) {
        Engine::Log::Error("[BossLaserPhase] '" + GetGameObject().Path() +
                           "': the boss has no BossMovement with a RotatePivot, so the sweep cannot turn");
        // Not from inside the begin: the phase ends as an attack does, in a later frame.
        co_await Engine::WaitForNextFrame{};
        StopAttack();
        co_return;
    }
    if (BossMovement* move = bossMove())
        move->FollowCustomTarget(GetTransform().Position() + startDir, settings.PrepareRotateSpeed);
    while (!Faces(startDir))
        co_await Engine::WaitForEndOfFrame{};

    for (const auto& handle : LaserGuns)
        if (LaserGun* gun = handle.Get()) {
            gun->LaserPrefab = settings.LaserPrefab;
            gun->Activate();
            gun->GetTransform().SetForward(startDir);
        }
    if (BossMovement* move = bossMove())
        move->FollowCustomTarget(GetTransform().Position() + finishDir, settings.RotateSpeed);

    while (!Faces(finishDir)) {
        // The beams follow the boss's turning at the pitch fixed at the start: they sweep the
        // ground at the player's starting distance, wherever the player has gone since.
        if (const Engine::Transform* pivot = Pivot())
            for (const auto& handle : LaserGuns)
                if (LaserGun* gun = handle.Get()) {
                    // Copying the rotation overwrites the pitch as well, so the fixed pitch has to
                    // be put back after it, not before.
                    gun->GetTransform().SetRotation(pivot->Rotation());
                    ::Core::TransformExtensions::SetEulerX(gun->GetTransform(), lookAngle);
                }
        co_await Engine::WaitForEndOfFrame{};
    }

    for (const auto& handle : LaserGuns)
        if (LaserGun* gun = handle.Get())
            gun->Deactivate();
    // The boss turns back to the player before the wait below, but the phase stays active through
    // it, so the scheduler starts no other attack until the finish animation is over.
    if (BossMovement* move = bossMove())
        move->FollowPlayer = true;
    HumanoidBossAnimation* anim = bossAnim();
    if (anim)
        anim->SetIsLaserAttacking(false);

    // A finish animation of 1.5 seconds and an extra delay of 0.5 give a wait of 2 seconds;
    // without an animation wrapper only the extra delay is left.
    co_await Engine::WaitForSeconds{(anim ? anim->LaserFinishDuration() : 0.0f) + FinishExtraDelay};
    StopAttack();
}

} // namespace Tovarin::Quellbrand
