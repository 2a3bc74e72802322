// Turns the UI's pointer callbacks on its own object into events, each forwarding the event record
// unchanged to its subscribers.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/ui/UIBehaviour.h"

namespace Tovarin::Core {

// Lets other objects listen to one UI object's pointer activity without deriving from the UI base
// class. Each override passes its own signal and the event reference to the shared private helper,
// which raises the signal only if someone listens. The record travels by reference, so a change
// made by a subscriber is also visible to the UI code that sent it.
class PointerInformer : public Engine::UI::UIBehaviour {
public:
    GameSignal<Engine::UI::PointerEventData&> OnDown;
    GameSignal<Engine::UI::PointerEventData&> OnEnter;
    GameSignal<Engine::UI::PointerEventData&> OnExit;
    GameSignal<Engine::UI::PointerEventData&> OnUp;
    GameSignal<Engine::UI::PointerEventData&> OnClick;

    // Unconditional, so the answer does not change as subscribers come and go.
    bool CatchesPointer() const override { return true; }
    void OnPointerDown(Engine::UI::PointerEventData& e) override { Forward(OnDown, e); }
    void OnPointerEnter(Engine::UI::PointerEventData& e) override { Forward(OnEnter, e); }
    void OnPointerExit(Engine::UI::PointerEventData& e) override { Forward(OnExit, e); }
    void OnPointerUp(Engine::UI::PointerEventData& e) override { Forward(OnUp, e); }
    void OnPointerClick(Engine::UI::PointerEventData& e) override { Forward(OnClick, e); }

    static void Describe(Engine::RecordBuilder<PointerInformer>&) {}

private:
    static void Forward(GameSignal<Engine::UI::PointerEventData&>& event, Engine::UI::PointerEventData& e) {
        if (event.ListenerCount() > 0)
            event.Raise(e);
    }
};

} // namespace Tovarin::Core
