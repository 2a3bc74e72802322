// The boss's animation wrapper: the one component that drives the boss's animator, placed on the
// boss's model. The rest of the boss fires its one-shot animations through it and asks it whether
// the boss is taunting. The operations are virtual so that a model driven another way (or none, in
// tests) can answer them; this base fires nothing and never reports a taunt.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class HumanoidBossAnimation : public Engine::Behaviour {
public:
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
    // Whether the taunt plays now, or the model is blending into it: the scheduler starts no attack
    // phase meanwhile.
    virtual bool IsTauntMode() const { return false; }
};

} // namespace Tovarin::Quellbrand
