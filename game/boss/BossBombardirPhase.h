// The bombardier attack: the boss turns towards a point swung sideways around the player and lobs
// bombs at it from a gun on its body, one per throw of its looping throw animation, each on a
// ballistic arc to the point plus a small scatter, with a marker on the ground where it will land.
// The volley ends when the gun's magazine runs dry and the gun starts reloading; until the reload
// is over the phase refuses to begin again. What the bombs do to the player is the bombs' business.
//
// What the boss template gives the phase (a component on the boss's object or below it):
// - Gun: a Gun with endless ammunition (InfiniteAmmo), a FirePivot at the gun object's own
//   position (the arc is solved from the pivot before the gun is turned along it, so a pivot off
//   the gun's centre moves and the bombs land off their markers), and a CurrentBullet whose
//   PhysicsData reaches the arena at its StartSpeed. The gun's Cooldown is the throw interval,
//   BulletsAmount the volley's length, ReloadDuration the rest before the next volley. Without
//   endless ammunition the volley never ends by itself.
// - MarkerPrefab: a template with a BombMarker on its root, drawn flat at its origin (optional).
// - The phase's own position is the centre the target points swing around: put it at the boss.
// - The boss needs a BossMovement (the aim) and a BossAnimation whose HumanoidBossAnimation has a
//   throw clip (without one the first throw never comes).
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "game/boss/BombMarker.h"
#include "game/boss/BossAttackPhase.h"
#include "game/weapons/Gun.h"

namespace Tovarin::Quellbrand {

class BossMovement;
class HumanoidBossAnimation;

class BossBombardirPhase : public BossAttackPhase {
public:
    Engine::Handle<Quellbrand::Gun> Gun;
    Engine::TemplateRef<BombMarker> MarkerPrefab;
    // Pick a new target point after every throw (otherwise the whole volley aims at one point).
    bool NewTargetEachShoot = true;
    // Degrees per second while turning towards the target point.
    float AttackRotationSpeed = 20;
    // Degrees: the width of the sector around the player's direction that target points are
    // picked in, half of it to either side.
    float AngleRange = 90;
    // Added to the landing point to get the point the arc is aimed at.
    Engine::Vector3 TargetOffset{0, 1, 0};
    // World units: the side of the square, on the +x, +z side of the target point, that each
    // throw's landing point is scattered over.
    float MaxShootRandomOffset = 1;

    // The current target point on the ground.
    Engine::Vector3 AttackTarget() const { return attackTarget; }

    // False while the gun reloads (and when there is no gun): the scheduler waits for the reload.
    bool CanBegin() const override;
    // A gun is set, its cooldown has passed and it has bullets.
    bool CanFire() const;
    // The boss's animation wrapper and turning, through the boss's observers; null without them.
    HumanoidBossAnimation* Anim() const;
    BossMovement* bossMove() const;

    // Before the first frame, once the boss is built: a phase without a gun is reported.
    void Start() override;
    // Every frame: UpdateFiring().
    void Update() override;
    // While active: one throw attempt with a fresh scatter; see the source for the steps.
    void UpdateFiring();
    // While active: a new target point, and the boss turns towards it.
    void AimToRandomTarget();
    // A point at the player's distance and height from the phase, swung about the vertical by a
    // random angle within AngleRange / 2 either side of the player's direction.
    Engine::Vector3 GenerateAttackTarget() const;

    // Listeners of the gun while the phase runs. The reload starts inside the Fire call of the
    // volley's last bomb and ends the phase; its end needs nothing.
    void GunOnReloadStarted();
    void GunOnReloadFinished();

    static void Describe(Engine::RecordBuilder<BossBombardirPhase>& t) {
        t.Field("Gun", &BossBombardirPhase::Gun);
        t.Field("MarkerPrefab", &BossBombardirPhase::MarkerPrefab);
        t.Field("NewTargetEachShoot", &BossBombardirPhase::NewTargetEachShoot);
        t.Field("AttackRotationSpeed", &BossBombardirPhase::AttackRotationSpeed);
        t.Field("AngleRange", &BossBombardirPhase::AngleRange);
        t.Field("TargetOffset", &BossBombardirPhase::TargetOffset);
        t.Field("MaxShootRandomOffset", &BossBombardirPhase::MaxShootRandomOffset);
    }

protected:
    // The throw animation is paced to the gun's cooldown, the first bomb waits for the throw's
    // release, the gun's reload is listened to, the throw flag goes up and the first target is
    // picked.
    void OnAttackBegin() override;
    // The gun is no longer listened to, the throw flag goes down and the boss faces the player
    // again. Bombs in flight and their markers stay until the bombs die.
    void OnAttackStop() override;

private:
    void ListenToGun(Quellbrand::Gun& gun, bool isOn);

    Engine::Vector3 attackTarget{0.0f};
};

} // namespace Tovarin::Quellbrand
