// The common base of the boss's attack phases (a volley of bombs, a laser sweep, ground zones):
// one attack with a beginning and an end. It holds the begin/stop protocol and the boss and the
// player the attack is about; the scheduler starts phases one at a time. A concrete phase
// implements OnAttackBegin and OnAttackStop, calls StopAttack() on itself when its attack is over,
// and may refuse to start by overriding CanBegin().
#pragma once

#include "core/GameSignal.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "game/boss/BossMain.h"
#include "game/player/StickmanMain.h"

#include <functional>

namespace Tovarin::Quellbrand {

class BossAttackPhase : public Engine::Behaviour {
public:
    // Called after the phase began. The game sets none.
    std::function<void()> OnBegan;
    // Called after the phase stopped. The scheduler sets it, replacing any earlier one, each time
    // it starts the phase.
    std::function<void()> OnStopped;

    // True between BeginAttack() and StopAttack().
    bool IsActive() const { return isActive; }
    // Whether the phase may start now. A phase that must refuse at times (a gun still reloading)
    // overrides the getter; the stored flag is what the base answers.
    virtual bool CanBegin() const { return canBegin; }
    virtual void SetCanBegin(bool value) { canBegin = value; }

    // The boss and the player, set by the scheduler when the boss respawns.
    Engine::Handle<BossMain> Boss;
    Engine::Handle<StickmanMain> Target;

    // Nothing when already active; else active, OnAttackBegin(), then OnBegan.
    void BeginAttack();
    // Nothing when not active; else inactive, OnAttackStop(), then OnStopped. A second stop (a
    // hit just after the phase ended itself) therefore runs no stop work and calls no callback.
    void StopAttack();
    // Raised for any phase right after its OnAttackBegin (before OnBegan), and right after its
    // OnAttackStop (before OnStopped). For tracing a fight as a whole; the game does not listen.
    static inline Core::GameSignal<BossAttackPhase*> OnAnyAttackBegin;
    static inline Core::GameSignal<BossAttackPhase*> OnAnyAttackStop;

    // Sets Boss; the game itself does not call it.
    void Initialize(BossMain* boss) { Boss = boss; }

protected:
    // Start the attack: routines and per-frame work may begin here. IsActive is already true.
    virtual void OnAttackBegin() = 0;
    // Stop at once and undo what the attack set up: hand the boss's facing back to the player,
    // clear its animation flags, remove what it spawned. IsActive is already false. Runs also when
    // the phase is stopped from outside (the boss died, or a hit interrupted it).
    virtual void OnAttackStop() = 0;

private:
    bool isActive = false;
    bool canBegin = true;
};

} // namespace Tovarin::Quellbrand
