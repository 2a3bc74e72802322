/*
 * Respawn and death switch the listening to the player's death on and off, so a victory can only
 * follow while the boss lives.
 */
#include "game/boss/BossAnimation.h"

#include "core/Listener.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

void BossAnimation::Awake() {
    ActorObserver::Awake();
    if (!Anim)
        Anim = GetComponentInChildren<HumanoidBossAnimation>(true);
}

void BossAnimation::ListenToPlayer(bool isOn) {
    // The player is looked up at each call. With none present at respawn, nothing is listened to
    // and no victory plays.
    StickmanMain* player = SignalBus::Player.Value().Get();
    if (!player)
        return;
    auto listener = Core::Listener<>::Bind<&BossAnimation::PlayerOnDead>(this);
    if (isOn)
        player->OnDead.AddListener(listener);
    else
        player->OnDead.RemoveListener(listener);
}

void BossAnimation::OnRespawn() {
    ListenToPlayer(true);
    if (HumanoidBossAnimation* anim = Anim.Get())
        anim->Taunt();
}

void BossAnimation::OnDead() {
    // Done before the death animation, so a player who dies later cannot start a victory on a dead
    // boss.
    ListenToPlayer(false);
    if (HumanoidBossAnimation* anim = Anim.Get())
        anim->Death();
}

void BossAnimation::PlayerOnDead() {
    if (HumanoidBossAnimation* anim = Anim.Get())
        anim->Victory();
}

} // namespace Tovarin::Quellbrand
