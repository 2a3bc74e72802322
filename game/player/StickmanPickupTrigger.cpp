/*
 * Routes a pickup by its dynamic type: bullets go to the gun held by StickmanShooting, grenades
 * through StickmanGrenadeThrowing. Both observers are looked up through the Stickman handle at
 * each pickup, so nothing is cached here. The returned bool says whether the pickup was taken.
 */
#include "game/player/StickmanPickupTrigger.h"

#include "game/player/StickmanGrenadeThrowing.h"
#include "game/player/StickmanShooting.h"

namespace Tovarin::Quellbrand {

bool StickmanPickupTrigger::OnPickUp(Pickup& pickup) {
    const StickmanMain* stickman = Stickman.Get();
    if (!stickman || !stickman->IsAlive())
        return false;
    if (auto* bulletPickup = dynamic_cast<BulletPickup*>(&pickup))
        return PickUpBullet(*bulletPickup);
    if (auto* grenadePickup = dynamic_cast<GrenadePickup*>(&pickup))
        return PickUpGrenade(*grenadePickup);
    return false;
}

bool StickmanPickupTrigger::PickUpBullet(BulletPickup& bulletPickup) {
    BubleGun* mainGun = gun();
    // Room is tested once, before the loop: at 9 of 10 with Amount 3 the pickup is accepted and
    // AddBullet runs three times.
    if (!mainGun || mainGun->CurrentBulletCount >= mainGun->MaxBulletCount())
        return false;
    for (int i = 0; i < bulletPickup.Amount; ++i)
        mainGun->AddBullet(bulletPickup.Bullet);
    OnBulletPickup.Raise(&bulletPickup);
    return true;
}

bool StickmanPickupTrigger::PickUpGrenade(GrenadePickup& grenadePickup) {
    const StickmanMain* stickman = Stickman.Get();
    StickmanGrenadeThrowing* throwing = stickman ? stickman->GetObserver<StickmanGrenadeThrowing>() : nullptr;
    if (!throwing)
        return true;
    // The kind has to be set before Throw, or the throw would start with the previous one.
    if (Gun* grenadeGun = throwing->GrenadeGun.Get())
        grenadeGun->CurrentBullet = grenadePickup.Grenade;
    throwing->Throw();
    return true;
}

BubleGun* StickmanPickupTrigger::gun() const {
    const StickmanMain* stickman = Stickman.Get();
    const StickmanShooting* shooting = stickman ? stickman->GetObserver<StickmanShooting>() : nullptr;
    return shooting ? shooting->Gun.Get() : nullptr;
}

} // namespace Tovarin::Quellbrand
