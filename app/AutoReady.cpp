#include "app/AutoReady.h"

#include "core/AppStateController.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::App {

namespace {
auto Listener(AutoReady* self) {
    return Core::Listener<Core::AppStateController*>::Bind<&AutoReady::OnStateEntered>(self);
}
} // namespace

void AutoReady::Awake() { Core::AppStateController::OnAnyStateEnter.AddListener(Listener(this)); }

void AutoReady::OnDestroy() { Core::AppStateController::OnAnyStateEnter.RemoveListener(Listener(this)); }

void AutoReady::OnStateEntered(Core::AppStateController* state) {
    const uint64_t entry = ++entries;
    if (!dynamic_cast<States::LevelStartState*>(state) && !dynamic_cast<States::LevelFinishState*>(state))
        return;
    Engine::Handle<Core::AppStateController> waiting(state);
    Invoke(
        [this, entry, waiting] {
            Core::AppStateController* s = waiting.Get();
            if (s && s->IsActive() && entry == entries)
                SignalBus::PlayerReadyRequest.Raise();
        },
        Delay);
}

} // namespace Tovarin::Quellbrand::App
