/*
 * Ties the boss's creation, respawn and death to the game-wide signals, each sent after the base
 * actor's own handling.
 */
#include "game/boss/BossMain.h"

#include "engine/log/Log.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

void BossMain::Awake() {
    Actor::Awake();
    SignalBus::CurrentBoss.SetValue(this);
    // The boss is already published when this check fails, leaving Data() null.
    if (!settings) {
        Engine::Log::Error("[BossMain] '" + GetGameObject().Path() + "' has no settings: the template must set them");
        return;
    }
    data = &settings->Data;
}

void BossMain::Respawn() {
    Actor::Respawn();
    SignalBus::BossRespawned.Raise();
}

void BossMain::Death() {
    Actor::Death();
    SignalBus::BossDead.Raise();
}

} // namespace Tovarin::Quellbrand
