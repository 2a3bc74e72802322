// The stickman's grenade throw: a picked-up grenade is thrown at the boss at once, timed to the
// throw animation on the upper-body layer (right hand or left by the side it last ran to) and
// lobbed at a random live weak part on the flatter of the two ballistic arcs. The grenade itself
// is an ordinary bullet kind fired by a gun of its own.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/routine/Routine.h"
#include "game/boss/BossMain.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/Gun.h"

namespace Tovarin::Quellbrand {

class HumanoidPlayerAnimation;

class StickmanGrenadeThrowing : public Core::ActorObserver<StickmanMain> {
public:
    // The launcher; its CurrentBullet is the grenade kind thrown next.
    Engine::Handle<Quellbrand::Gun> GrenadeGun;
    // From the start of a throw until its grenade has been fired.
    bool WaitForThrow = false;

    // A grenade gun is set, its cooldown has passed and it holds a shot.
    bool CanFire() const;
    // The current boss (SignalBus.CurrentBoss), null when there is none.
    BossMain* TargetBoss() const;
    // The wrapper of the actor's animation observer, looked up at each use; null without one. It
    // gives the throw's timing: ThrowDelay to the release, ThrowDuration to the clip's end.
    HumanoidPlayerAnimation* Anim() const;

    // Starts a throw when the grenade gun can fire; otherwise nothing happens. A throw still
    // winding up is released at once first, so its grenade is not lost.
    void Throw();
    // Ends the running throw at once: the upper-body layer's weight back to 0, the routine stopped.
    void Abort();
    // Aims and fires the grenade gun now. The gun decides whether its cooldown and magazine allow
    // the shot.
    void ThrowImmidieate();
    // Turns the grenade gun onto the flatter arc towards a random part of the boss that still has
    // health; leaves it as it is when the boss is dead or the part out of reach.
    void AimToBoss();

    static void Describe(Engine::RecordBuilder<StickmanGrenadeThrowing>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
        t.Field("GrenadeGun", &StickmanGrenadeThrowing::GrenadeGun);
    }

private:
    // The wind-up to the release, then the follow-through to the clip's end.
    Engine::Routine ThrowRoutine();
    bool ThrowsRightHanded() const;

    Engine::RoutineHandle throwRoutine;
};

} // namespace Tovarin::Quellbrand
