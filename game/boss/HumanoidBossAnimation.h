// The boss's animation wrapper: the one component that drives the boss's animator, placed on the
// boss's model. The rest of the boss fires its one-shot animations through it, sets the two attack
// flags, paces the throw animation to the bomb gun, and asks it how long a throw takes to release
// and whether the boss is taunting. The operations are virtual so that tests can stand in for it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

#include <string>

namespace Tovarin::Quellbrand {

class HumanoidBossAnimation : public Engine::Behaviour {
public:
    std::string deathTriggerName = "Death";
    std::string victoryTriggerName = "Victory";
    std::string hitTriggerName = "Hit";
    std::string voidZoneTriggerName = "ZoneAttack";
    std::string tauntTriggerName = "Taunt";
    // The taunt state's name, and the user name of the transitions into it.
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

    // The taunt: on respawn, and now and then after an attack phase.
    virtual void Taunt() {}
    // On every damaging hit on a weak part.
    virtual void Hit() {}
    // When a void-zone attack begins.
    virtual void ZoneAttack() {}
    // When the boss dies.
    virtual void Death() {}
    // When the player dies while the boss lives.
    virtual void Victory() {}

    // Makes one throw animation last `duration` seconds (the bomb gun's cooldown).
    virtual void SetAttackDuration(float duration) { (void)duration; }
    // Seconds from the start of a throw to its release at the current throw speed.
    virtual float AttackDelay() const { return 0; }
    virtual bool IsBombarerAttacking() const { return false; }
    virtual void SetIsBombarerAttacking(bool value) { (void)value; }
    virtual bool IsLaserAttacking() const { return false; }
    virtual void SetIsLaserAttacking(bool value) { (void)value; }
    // Seconds of the laser's finish animation; 0 without a clip.
    virtual float LaserFinishDuration() const { return 0; }
    // Whether the taunt plays now, or the model is blending into it: the scheduler starts no attack
    // phase meanwhile.
    virtual bool IsTauntMode() const { return false; }
};

} // namespace Tovarin::Quellbrand
