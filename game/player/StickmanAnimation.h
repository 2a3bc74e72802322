// Ties the stickman's animation wrapper to its life: death plays the death animation, and the
// boss's death while the stickman lives plays the victory. The stickman's other observers reach
// the wrapper through this one.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanAnimation : public Core::ActorObserver<StickmanMain> {
public:
    // When the data leaves it empty: the first wrapper on this object or below it.
    Engine::Handle<HumanoidPlayerAnimation> Anim;

    // The stickman respawned: listens to the boss's death while it lives.
    void OnRespawn() override;
    // The stickman died: stops listening, then the death animation.
    void OnDead() override;
    // The boss died while the stickman lives.
    void BossOnDead();

    static void Describe(Engine::RecordBuilder<StickmanAnimation>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
        t.Field("Anim", &StickmanAnimation::Anim);
    }

protected:
    // Connecting to the actor is what authoring does, and authoring also picks the wrapper; the
    // actor runs this before it creates its observers, so the wrapper is known at their creation.
    void ConnectToActor() override;
};

} // namespace Tovarin::Quellbrand
