// A collector of pickups, on the object whose collider stands in a pickup's trigger. This base
// takes everything; a collector with conditions (a full magazine) overrides OnPickUp.
#pragma once

#include "core/GameSignal.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class Pickup;

class Pickuper : public Engine::Behaviour {
public:
    // Runs after every accepted pickup.
    Core::GameSignal<> OnPick;

    // OnPickUp decides and grants the item; OnPick runs only when it accepted. True when taken.
    bool PickUp(Pickup& pickup);

protected:
    virtual bool OnPickUp(Pickup& pickup) {
        (void)pickup;
        return true;
    }
};

} // namespace Tovarin::Quellbrand
