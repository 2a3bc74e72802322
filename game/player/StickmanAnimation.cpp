/*
 * Holds the BossDead subscription only from respawn to death, so a boss that dies after the
 * stickman cannot start a victory over the death animation.
 */
#include "game/player/StickmanAnimation.h"

#include "core/Listener.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

void StickmanAnimation::ConnectToActor() {
    ActorObserver::ConnectToActor();
    if (!Anim)
        Anim = GetComponentInChildren<HumanoidPlayerAnimation>(true);
}

void StickmanAnimation::OnRespawn() {
    ActorObserver::OnRespawn();
    SignalBus::BossDead.AddListener(Core::Listener<>::Bind<&StickmanAnimation::BossOnDead>(this));
}

void StickmanAnimation::OnDead() {
    ActorObserver::OnDead();
    // Built anew, not stored: the same method and object match the listener added in OnRespawn.
    SignalBus::BossDead.RemoveListener(Core::Listener<>::Bind<&StickmanAnimation::BossOnDead>(this));
    if (HumanoidPlayerAnimation* anim = Anim.Get())
        anim->Death();
}

void StickmanAnimation::BossOnDead() {
    if (HumanoidPlayerAnimation* anim = Anim.Get())
        anim->Victory();
}

} // namespace Tovarin::Quellbrand
