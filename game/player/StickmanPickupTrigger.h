// The stickman's collector of pickups, on the collider that stands in a pickup's trigger:
// ammunition goes into the main gun's magazine queue while the queue has room, and a grenade is
// thrown at the boss at once. A dead stickman collects nothing.
#pragma once

#include "core/GameSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/BulletPickup.h"
#include "game/weapons/GrenadePickup.h"
#include "game/weapons/Pickuper.h"

namespace Tovarin::Quellbrand {

class StickmanPickupTrigger : public Pickuper {
public:
    Engine::Handle<StickmanMain> Stickman;
    // After ammunition was taken, with the pickup that gave it (the floating label listens).
    Core::GameSignal<BulletPickup*> OnBulletPickup;

    // Refused with a full magazine (the pickup stays); otherwise Amount shots of the pickup's kind
    // are queued, those beyond the magazine's size lost, and OnBulletPickup is raised.
    bool PickUpBullet(BulletPickup& bulletPickup);
    // Always taken: the grenade gun gets the pickup's kind and the throw starts if the gun can
    // fire now; if not, the grenade is lost.
    bool PickUpGrenade(GrenadePickup& grenadePickup);

    static void Describe(Engine::RecordBuilder<StickmanPickupTrigger>& t) {
        t.Base<Pickuper>();
        t.Field("Stickman", &StickmanPickupTrigger::Stickman);
    }

protected:
    // Called by PickUp for each pickup the stickman stands in, before the pickup starts flying.
    bool OnPickUp(Pickup& pickup) override;

private:
    // The main gun of the stickman's shooting, null when there is none.
    BubleGun* gun() const;
};

} // namespace Tovarin::Quellbrand
