/*
 * Feeds the gun from a queue of bullet kinds whose front is the current one; each shot removes the
 * front unless ammunition is endless.
 */
#include "game/weapons/BubleGun.h"

namespace Tovarin::Quellbrand {

void BubleGun::Awake() {
    Gun::Awake();
    if (!Settings)
        CurrentBulletCount = static_cast<int>(AmmoBullets.size());
    else
        CurrentBulletCount =
            Settings->Data.InfiniteAmmo ? Settings->Data.BulletsAmount : static_cast<int>(AmmoBullets.size());
}

void BubleGun::AddBullet(const BulletSettings* bullet) {
    if (static_cast<int>(AmmoBullets.size()) >= MaxBulletCount())
        return;
    AmmoBullets.push_back(bullet);
    CurrentBulletCount = static_cast<int>(AmmoBullets.size());
    if (!CurrentBullet)
        CurrentBullet = bullet;
}

void BubleGun::SetNextBullet() {
    if (Settings && Settings->Data.InfiniteAmmo)
        return;
    // With A and B queued, a shot of A makes B current, and the next shot leaves null, which lets
    // AddBullet set a current kind again.
    if (!AmmoBullets.empty())
        AmmoBullets.erase(AmmoBullets.begin());
    CurrentBullet = AmmoBullets.empty() ? nullptr : AmmoBullets.front();
}

} // namespace Tovarin::Quellbrand
