// The stickman's automatic fire, as far as others listen to it: the moments firing starts and
// stops. Aiming, the target order and the gun belong with the rest of the shooting.
#pragma once

#include "core/ActorObserver.h"
#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanShooting : public Core::ActorObserver<StickmanMain> {
public:
    // Raised exactly when firing starts and when it stops, never twice in a row.
    Core::GameSignal<> OnStartFiring;
    Core::GameSignal<> OnStopFiring;

    static void Describe(Engine::RecordBuilder<StickmanShooting>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
    }
};

} // namespace Tovarin::Quellbrand
