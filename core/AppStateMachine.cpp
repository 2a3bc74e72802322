/*
 * Runs an application's states one at a time, completing each change inside the call that asked
 * for it. RunMachine initialises the states, handing each a callback, and enters the first. A
 * state's later request comes back through OnStateRequested to SetState, which leaves the current
 * state before it enters the new one.
 */
#include "core/AppStateMachine.h"

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"

namespace Tovarin::Core {

void AppStateController::Init() {
    if (isInitialized)
        return;
    // Set before the hook, so a nested Init call returns at once.
    isInitialized = true;
    OnInit();
}

void AppStateController::Enter() {
    if (isActive)
        return;
    isActive = true;
    OnAnyStateEnter.Raise(this);
    OnEnter();
}

void AppStateController::Exit() {
    if (!isActive)
        return;
    isActive = false;
    OnExit();
}

void AppStateMachine::Start() {
    if (runOnStart)
        RunMachine();
}

void AppStateMachine::InitStates() {
    if (isInitialized)
        return;
    isInitialized = true;
    for (auto& h : stateControllers) {
        AppStateController* s = h.Get();
        if (!s)
            continue;
        s->Init();
        // Capturing a handle instead of this makes a request do nothing once the machine is gone.
        s->RequestStateCallback = [machine = Engine::Handle<AppStateMachine>(this)](std::type_index type) {
            if (AppStateMachine* m = machine.Get())
                m->OnStateRequested(type);
        };
    }
}

void AppStateMachine::RunMachine() {
    InitStates();
    if (stateControllers.empty() || !stateControllers.front()) {
        Engine::Log::Error("[AppStateMachine] on '" + GetGameObject().Path() +
                           "' has no states to run: its state list is empty");
        return;
    }
    SetState(stateControllers.front().Get());
}

void AppStateMachine::OnStateRequested(std::type_index type) {
    for (auto& h : stateControllers)
        if (AppStateController* s = h.Get(); s && std::type_index(typeid(*s)) == type) {
            SetState(s);
            return;
        }
}

void AppStateMachine::SetState(AppStateController* state) {
    if (!state)
        return;
    if (state == currentState.Get())
        Engine::Log::Warning("This state is already entered! " + state->GetGameObject().Name());
    if (AppStateController* previous = currentState.Get()) {
        if (previous->IsActive()) {
            previous->isActive = false;
            previous->OnExit();
        }
        OnStateFinish.Raise(previous);
    }
    // Stored before OnEnter, so a state that requests another from there is itself found as the
    // previous one and left first. If A's OnEnter asks for B, A exits, B enters, and OnStateStart
    // reports B and then A.
    currentState = state;
    if (!state->IsActive()) {
        state->isActive = true;
        AppStateController::OnAnyStateEnter.Raise(state);
        state->OnEnter();
    }
    OnStateStart.Raise(state);
}

} // namespace Tovarin::Core
