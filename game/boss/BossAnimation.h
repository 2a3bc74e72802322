// Ties the boss's animation wrapper to the boss's life: a taunt on respawn, the death animation
// when the boss dies, a victory when the player dies while the boss lives. Other observers reach
// the wrapper through this one; a boss without it simply has no animation.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/boss/BossMain.h"
#include "game/boss/HumanoidBossAnimation.h"

namespace Tovarin::Quellbrand {

class BossAnimation : public Core::ActorObserver<BossMain> {
public:
    // When the data leaves it empty: the first wrapper on this object or below it.
    Engine::Handle<HumanoidBossAnimation> Anim;

    // Creation: the actor, and the wrapper the authoring tools would have chosen.
    void Awake() override;
    // The boss respawned: listens to the current player's death, then taunts.
    void OnRespawn() override;
    // The boss died: stops listening to the current player, then the death animation.
    void OnDead() override;
    // The player died while the boss lives.
    void PlayerOnDead();

    static void Describe(Engine::RecordBuilder<BossAnimation>& t) {
        t.Base<Core::ActorObserver<BossMain>>();
        t.Field("Anim", &BossAnimation::Anim);
    }

private:
    void ListenToPlayer(bool isOn);
};

} // namespace Tovarin::Quellbrand
