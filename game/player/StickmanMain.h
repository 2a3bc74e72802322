// The player's actor: the stickman. Creation publishes it as the player; its death ends the fight
// as lost. Its aspects (movement, joystick control, shooting, grenades, animation) are observers
// that reach each other through it.
#pragma once

#include "core/Actor.h"

namespace Tovarin::Quellbrand {

class StickmanMain : public Core::Actor {
public:
    // The hit triggers report hits but never kill an immortal stickman.
    bool Immortal = false;

    // The actor's creation, then SignalBus.Player := this.
    void Awake() override;
    // The actor's death, then SignalBus.PlayerDead.
    void Death() override;

    static void Describe(Engine::RecordBuilder<StickmanMain>& t) {
        t.Base<Core::Actor>();
        t.Field("Immortal", &StickmanMain::Immortal);
    }
};

} // namespace Tovarin::Quellbrand
