// A collector of pickups, on the object whose collider stands in a pickup's trigger. This base
// takes everything; a collector with conditions (a full magazine) overrides OnPickUp.
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class Pickup;

class Pickuper : public Engine::Behaviour {
public:
    // Runs after every accepted pickup (a pick sound): wired in the data, listened to by code.
    Core::WiredSignal<> OnPick;

    // OnPickUp decides and grants the item; OnPick runs only when it accepted. True when taken.
    bool PickUp(Pickup& pickup);

    // A collector's own Describe starts with t.Base<Pickuper>(), so that its data can wire OnPick.
    static void Describe(Engine::RecordBuilder<Pickuper>& t) { t.Field("OnPick", &Pickuper::OnPick); }

protected:
    virtual bool OnPickUp(Pickup& pickup) {
        (void)pickup;
        return true;
    }
};

} // namespace Tovarin::Quellbrand
