// A grenade pickup: one grenade of the given kind, which the collector throws at once.
#pragma once

#include "game/weapons/BulletSettings.h"
#include "game/weapons/Pickup.h"

namespace Tovarin::Quellbrand {

class GrenadePickup : public Pickup {
public:
    const BulletSettings* Grenade = nullptr;

    static void Describe(Engine::RecordBuilder<GrenadePickup>& t) {
        t.Base<Pickup>();
        t.Field("Grenade", &GrenadePickup::Grenade);
    }
};

} // namespace Tovarin::Quellbrand
