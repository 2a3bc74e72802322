// The base of every application state: a component that reacts to being initialised, entered and
// left, and asks its machine for the next state by naming the state's class.
#pragma once

#include "core/GameSignal.h"
#include "engine/object/Component.h"

#include <functional>
#include <typeindex>

namespace Tovarin::Core {

class AppStateController : public Engine::Behaviour {
public:
    // Handed over by the machine when it initialises its states: the state's only way to ask for
    // a transition.
    std::function<void(std::type_index)> RequestStateCallback;

    bool IsInitialized() const { return isInitialized; }
    bool IsActive() const { return isActive; }

    // Raised whenever any state is entered, just before its OnEnter runs (so nested transitions
    // report in the order their OnEnter calls begin). For tracing; the game does not listen.
    static inline GameSignal<AppStateController*> OnAnyStateEnter;

    // Each does its work once per change: Init once ever, Enter only when inactive, Exit only
    // when active.
    void Init();
    void Enter();
    void Exit();

protected:
    virtual void OnInit() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;

    // Asks the machine for the state of exactly class T; nothing when no machine initialised this.
    template <class T> void GoToState() {
        if (RequestStateCallback)
            RequestStateCallback(std::type_index(typeid(T)));
    }

private:
    friend class AppStateMachine;
    bool isInitialized = false;
    bool isActive = false;
};

} // namespace Tovarin::Core
