// The player's main gun: a gun whose magazine is a queue of bullet kinds, one entry per shot, so
// that ammunition of different kinds is fired in the order it was picked up. With endless
// ammunition the queue is not consumed and the current kind never changes.
#pragma once

#include "game/weapons/Gun.h"

#include <vector>

namespace Tovarin::Quellbrand {

class BubleGun : public Gun {
public:
    // Oldest first; for a gun without endless ammunition the count equals its length.
    std::vector<const BulletSettings*> AmmoBullets;

    // The gun's creation step, then the count from the queue (or full, with endless ammunition).
    void Awake() override;

    // Appends one shot of the kind unless the queue is full; the first kind added to an empty gun
    // becomes current.
    void AddBullet(const BulletSettings* bullet);
    // Drops the shot just fired and makes the next entry current (none when the queue is empty).
    void SetNextBullet();

    static void Describe(Engine::RecordBuilder<BubleGun>& t) {
        t.Base<Gun>();
        t.Field("AmmoBullets", &BubleGun::AmmoBullets);
    }

protected:
    void OnAfterFire() override { SetNextBullet(); }
};

} // namespace Tovarin::Quellbrand
