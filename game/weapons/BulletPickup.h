// An ammunition pickup: a number of shots of one bullet kind for the collector's magazine.
#pragma once

#include "game/weapons/BulletSettings.h"
#include "game/weapons/Pickup.h"

namespace Tovarin::Quellbrand {

class BulletPickup : public Pickup {
public:
    int Amount = 1; // shots it gives
    const BulletSettings* Bullet = nullptr;

    static void Describe(Engine::RecordBuilder<BulletPickup>& t) {
        t.Base<Pickup>();
        t.Field("Amount", &BulletPickup::Amount);
        t.Field("Bullet", &BulletPickup::Bullet);
    }
};

} // namespace Tovarin::Quellbrand
