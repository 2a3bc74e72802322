// A game signal whose reactions can also be wired in a scene or template file: a component's
// editor-set event (a hit receiver's OnHit, a collector's OnPick). Code adds and removes listeners
// exactly as on a GameSignal; the data's calls (an action list) run first, in their order, then
// the listeners. The calls take no part of the raise's arguments.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/ActionList.h"

namespace Tovarin::Core {

template <class... Args> class WiredSignal : public GameSignal<Args...>, public Engine::ActionList {
public:
    // The wired calls (a call whose target was destroyed is skipped), then every listener
    // registered when the raise begins. A failure in either ends the raise and goes to the raiser.
    void Raise(Args... args) override {
        Engine::ActionList::Invoke();
        GameSignal<Args...>::Raise(args...);
    }
};

} // namespace Tovarin::Core
