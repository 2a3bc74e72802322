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

StickmanFireControl* StickmanMain::FireControl() const {
    for (Core::ActorObserver<>* observer : Observers())
        if (auto* control = dynamic_cast<StickmanFireControl*>(observer))
            return control;
    return nullptr;
}

} // namespace Tovarin::Quellbrand
