// The boss's animation wrapper: the one component that drives the boss's animator, placed on the
// boss's model next to the animator. It holds the controller's parameter names, fires the boss's
// one-shot animations (taunt, hit, zone attack, death, victory), sets the two attack flags, paces
// the throw animation to the bomb gun, and answers how long a throw takes to release and whether
// the boss is taunting. The animator controller itself (states, transitions, clips) is data.
//
// What the controller needs (names as the fields below give them, defaults in quotes):
// - triggers "Death", "Victory", "Hit", "ZoneAttack", "Taunt";
// - bools "Attacking" (the bombardier's looping throw) and "LaserAttacking" (the laser attack);
// - floats "AttackMultiplier" (the throw state's SpeedParameter) and "LaserPrepareMultiplier";
// - on its first layer a state named "Taunt", reached by transitions named "Taunt": the scheduler
//   starts no attack while that state plays or such a transition blends into it.
// The clips named by attackClip, laserPrepareClip and laserFinishClip give the timings.
//
// The operations are virtual so that tests can stand in for the animator.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <functional>
#include <string>

namespace Tovarin::Quellbrand {

class HumanoidBossAnimation : public Engine::Behaviour {
public:
    std::string deathTriggerName = "Death";
    std::string victoryTriggerName = "Victory";
    std::string hitTriggerName = "Hit";
    std::string voidZoneTriggerName = "ZoneAttack";
    std::string tauntTriggerName = "Taunt";
    // The taunt state's name on the first layer, and the user name of the transitions into it.
    std::string tauntStateName = "Taunt";
    // Bool: the bombardier throws.
    std::string attackBoolName = "Attacking";
    // Float: the playback speed of the throw.
    std::string attackMultiplierName = "AttackMultiplier";
    // The throw clip's name.
    std::string attackClip;
    // Seconds into the throw clip, at normal speed, at which the bomb leaves the hand.
    float attackTimePoint = 1;
    // Bool: the laser attack runs.
    std::string laserAttackBoolName = "LaserAttacking";
    // Float: the playback speed of the laser's prepare animation.
    std::string laserPreapreMultiplierName = "LaserPrepareMultiplier";
    std::string laserPrepareClip;
    std::string laserFinishClip;

    // Called with every evaluation's root motion instead of the animator moving the model; the
    // boss sets none, and so stays where it stands.
    std::function<void()> OnAnimMove;

    // Seconds of one throw at normal speed; 0 without a throw clip.
    float attackAnimDuration() const;
    // Seconds from the start of a throw to its release at the current throw speed: unbounded while
    // the speed is 0 (no throw clip, or SetAttackDuration never called).
    virtual float AttackDelay() const;
    // Seconds of the laser's prepare animation at its current speed; 0 without a clip.
    float LaserPrepareDuration() const;
    // Seconds of the laser's finish animation; 0 without a clip.
    virtual float LaserFinishDuration() const;
    // The first layer plays the taunt state, or is in a transition named like it.
    virtual bool IsTauntMode() const;
    virtual bool IsBombarerAttacking() const;
    virtual void SetIsBombarerAttacking(bool value);
    virtual bool IsLaserAttacking() const;
    virtual void SetIsLaserAttacking(bool value);
    // The model's root-motion displacement of the last evaluation.
    Engine::Vector3 AnimDelta() const;

    // The taunt: on respawn, and now and then after an attack phase.
    virtual void Taunt();
    // On every damaging hit on a weak part.
    virtual void Hit();
    // When a void-zone attack begins.
    virtual void ZoneAttack();
    // When the boss dies.
    virtual void Death();
    // When the player dies while the boss lives.
    virtual void Victory();
    // Makes one throw animation last `duration` seconds (the bomb gun's cooldown): the throw's
    // speed becomes the clip's length over it.
    virtual void SetAttackDuration(float duration);

    // On creation: the animator on this object unless the data names one, and its root motion
    // taken over (the boss never walks). A model without an animator is reported.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<HumanoidBossAnimation>& t);

private:
    // Resolves the parameter ids once per controller: the flags and speeds are set and read back
    // on every attack.
    void ResolveIds() const;
    void SetBool(int id, const std::string& name, bool value);
    bool GetBool(int id, const std::string& name) const;
    float GetFloat(int id, const std::string& name) const;
    void Fire(const std::string& trigger);

    Engine::Handle<Engine::Animator> anim;
    mutable const void* resolvedFor = nullptr;
    mutable int attackBoolId = -1;
    mutable int attackMultiplierId = -1;
    mutable int laserAttackBoolId = -1;
    mutable int laserPrepareMultiplierId = -1;
};

} // namespace Tovarin::Quellbrand
