// The laser attack: the boss turns away from the player to one side, switches its laser guns on,
// sweeps slowly across the player's position to the same angle on the other side with the beams
// held at a fixed downward pitch, switches them off, waits for its finish animation and ends. The
// beams' ray casts and what they do to the player belong to the laser guns and the player's
// trigger; this phase only turns and times them. The player's position is read once, at the start.
//
// What the boss template gives the phase (a component on the boss's object or below it):
// - LaserGuns: at least one LaserGun, each with a FirePivot that looks along the gun's own
//   forward; the phase turns the guns' own objects. The first gun's position fixes the pitch.
// - Settings: a BossLaserSettings asset naming the beam template (a LaserBeam with its line).
// - The phase's own object at the position of the boss's turning pivot (BossMovement.RotatePivot;
//   on the pivot itself is simplest): the boss turns its pivot towards the phase's position plus
//   each sweep direction, and the sweep moves on only once the pivot faces within 5 degrees of
//   that direction, which it never does when the two positions lie far apart.
// - The boss needs a BossMovement with a RotatePivot and a turning speed above 0, and a
//   BossAnimation (the "LaserAttacking" flag, the finish clip's length).
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/routine/Routine.h"
#include "game/boss/BossAttackPhase.h"
#include "game/boss/BossLaserSettings.h"
#include "game/weapons/LaserGun.h"

#include <vector>

namespace Tovarin::Quellbrand {

class BossMovement;
class HumanoidBossAnimation;

class BossLaserPhase : public BossAttackPhase {
public:
    // How close, in degrees, the boss's pivot must face each sweep direction.
    static constexpr float FacingTolerance = 5;
    // Seconds waited after the finish animation before the phase ends.
    static constexpr float FinishExtraDelay = 0.2f;

    // At least one is required.
    std::vector<Engine::Handle<LaserGun>> LaserGuns;
    const BossLaserSettings* Settings = nullptr;
    // Added to the player's position to get the point the beams aim at.
    Engine::Vector3 TargetOffset{0, 1, 0};

    // The boss's turning and animation wrapper, through the boss's observers; null without them.
    BossMovement* bossMove() const;
    HumanoidBossAnimation* bossAnim() const;

    // From `origin` to the player's position plus TargetOffset (height included), turned by
    // +AngleFromTarget (startDir, to the boss's right of the player in the engine's left-handed
    // frame) and -AngleFromTarget (finishDir) about the world's up axis.
    void CalcDirections(Engine::Vector3 origin, Engine::Vector3& startDir, Engine::Vector3& finishDir) const;

    // Before the first frame, once the boss is built: a phase without guns or settings is reported.
    void Start() override;

    static void Describe(Engine::RecordBuilder<BossLaserPhase>& t) {
        t.Field("LaserGuns", &BossLaserPhase::LaserGuns);
        t.Field("Settings", &BossLaserPhase::Settings);
        t.Field("TargetOffset", &BossLaserPhase::TargetOffset);
    }

protected:
    // Starts the sweep routine.
    void OnAttackBegin() override;
    // Also an outside stop in any stage (the boss died, a hit interrupted it): the routine ends,
    // every beam goes off in this call, the boss faces the player again and the flag goes down.
    void OnAttackStop() override;

private:
    // The sweep, resuming at the end of each frame: prepare, sweep, finish, then StopAttack().
    Engine::Routine LaserHitting();
    const BossLaserSettings& Tuning() const;
    Engine::Transform* Pivot() const;
    bool Faces(Engine::Vector3 direction) const;

    float lookAngle = 0;
    Engine::RoutineHandle laserRoutine;
};

} // namespace Tovarin::Quellbrand
