// A small synchronous state machine for the application's top-level flow: an ordered list of
// state components, the first one initial. Transitions are re-entrant: a state may ask for the next
// one from inside its OnEnter, and that transition completes before the outer one goes on.
#pragma once

#include "core/AppStateController.h"
#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"

#include <typeindex>
#include <vector>

namespace Tovarin::Core {

class AppStateMachine : public Engine::Behaviour {
public:
    // After a state was entered / left, with that state.
    GameSignal<AppStateController*> OnStateStart;
    GameSignal<AppStateController*> OnStateFinish;

    bool IsInitialized() const { return isInitialized; }
    // The state entered last (the innermost of a nested chain); null before the first.
    AppStateController* CurrentState() const { return currentState.Get(); }
    const std::vector<Engine::Handle<AppStateController>>& States() const { return stateControllers; }

    // Initialises the states (once) and enters the first one.
    void RunMachine();
    // Enters the first state that is a T or derives from it (used from outside the states).
    template <class T> void SetState() {
        for (auto& h : stateControllers)
            if (auto* s = dynamic_cast<T*>(h.Get())) {
                SetState(s);
                return;
            }
    }

    // On the machine's first frame: runs the machine when runOnStart is set.
    void Start() override;

    static void Describe(Engine::RecordBuilder<AppStateMachine>& t) {
        t.Field("runOnStart", &AppStateMachine::runOnStart);
        t.Field("stateControllers", &AppStateMachine::stateControllers);
    }

    // For scenes built in code.
    void SetStates(std::vector<Engine::Handle<AppStateController>> states) { stateControllers = std::move(states); }
    void SetRunOnStart(bool value) { runOnStart = value; }

private:
    void InitStates();
    // The state whose class is exactly the requested one; a derived class does not match.
    void OnStateRequested(std::type_index type);
    void SetState(AppStateController* state);

    bool runOnStart = false;
    std::vector<Engine::Handle<AppStateController>> stateControllers;
    bool isInitialized = false;
    Engine::Handle<AppStateController> currentState;
};

} // namespace Tovarin::Core
