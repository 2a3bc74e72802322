/*
 * Announces the player's creation and death on the signal bus, after Actor's own steps.
 */
#include "game/player/StickmanMain.h"

#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

void StickmanMain::Awake() {
    Actor::Awake();
    SignalBus::Player.SetValue(this);
}

void StickmanMain::Death() {
    Actor::Death();
    SignalBus::PlayerDead.Raise();
}

} // namespace Tovarin::Quellbrand
