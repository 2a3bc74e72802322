/*
 * Checks the life of a single pickup: contact, offer, flight to the collector, disappearance and
 * respawn. A touching collector is asked through its OnPickUp during physics steps; a refusal
 * leaves the pickup in place and the question is repeated, while acceptance grants the item first
 * and then starts the flight. The fixture links a collector to a queue gun of three places, so
 * firing is how a test makes room.
 */
#include "game/weapons/Pickup.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/BulletPickup.h"
#include "game/weapons/Pickuper.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// Takes ammunition into its gun's queue while there is room for the whole amount.
class MagazineCollector : public Pickuper {
public:
    Engine::Handle<BubleGun> Gun;
    int Taken = 0;

protected:
    bool OnPickUp(Pickup& pickup) override {
        auto* ammo = dynamic_cast<BulletPickup*>(&pickup);
        BubleGun& gun = *Gun;
        // All or nothing: two queued bullets plus an amount of 2 give 4, above the limit of 3, and
        // the offer is refused. Adding without this check would lose the excess, since a full
        // queue ignores AddBullet.
        if (!ammo || static_cast<int>(gun.AmmoBullets.size()) + ammo->Amount > gun.MaxBulletCount())
            return false;
        for (int i = 0; i < ammo->Amount; ++i)
            gun.AddBullet(ammo->Bullet);
        ++Taken;
        return true;
    }
};

class PickupTest : public WeaponsTestWorld {
protected:
    PickupTest() {
        EnablePhysics();
        EXPECT_TRUE(assets.AddSettings(
            "Queue",
            R"({"type": "GunSettings", "fields": {"Data": {"Cooldown": 0, "InfiniteAmmo": false, "BulletsAmount": 3}}})"));

        Engine::GameObject& player = world.CreateGameObject("Player");
        // Set off to the side, so a pickup at the origin has a distance to fly. Ammo at (0, 0, 1)
        // is about 1.12 away, inside its trigger radius of 1.5.
        player.GetTransform().SetPosition({0.5f, 0, 0});
        player.AddComponent<Engine::CapsuleCollider>();
        auto& body = player.AddComponent<Engine::Rigidbody>();
        body.IsKinematic = true;
        body.UseGravity = false;
        collector = &player.AddComponent<MagazineCollector>();

        Engine::GameObject& gunObject = world.CreateGameObject("Gun", &player.GetTransform());
        gunObject.SetActive(false);
        gunObject.GetTransform().SetLocalPosition({0, 0, -20}); // shots fly away from everything
        gunObject.GetTransform().SetEulerAngles({0, 180, 0});
        gun = &gunObject.AddComponent<BubleGun>();
        gun->FirePivot = &gunObject.GetTransform();
        gun->Settings = assets.Settings<GunSettings>("Queue");
        gunObject.SetActive(true);
        collector->Gun = gun;
    }

    BulletPickup& Ammo(Vector3 at, int amount = 1) {
        Engine::GameObject& go = world.CreateGameObject("Ammo");
        go.SetActive(false);
        // The position is set before the object is switched on, because the place held at creation
        // is the one Respawn returns to.
        go.GetTransform().SetPosition(at);
        auto& trigger = go.AddComponent<Engine::SphereCollider>();
        trigger.IsTrigger = true;
        trigger.Radius = 1.5f;
        auto& informer = go.AddComponent<Tovarin::Core::TriggerInformer>();
        BulletPickup& pickup = go.AddComponent<BulletPickup>();
        pickup.Trigger = &informer;
        pickup.Amount = amount;
        pickup.Bullet = &shot;
        go.SetActive(true);
        return pickup;
    }

    const BulletSettings& shot = AddBulletKind("Shot", R"("PhysicsData": {"Gravity": 0})");
    MagazineCollector* collector = nullptr;
    BubleGun* gun = nullptr;
};

TEST_F(PickupTest, AFullMagazineLeavesTheAmmoUntilOneShotMakesRoomWithoutSteppingOff) {
    for (int i = 0; i < 3; ++i)
        gun->AddBullet(&shot);
    BulletPickup& ammo = Ammo(Vector3(0));
    int picks = 0;
    collector->OnPick.AddListener(Tovarin::Core::Listener<>::Function(this, collector, [&] { ++picks; }));

    // The refused offer is repeated over these steps without changing the pickup or raising
    // OnPick.
    FixedFrames(10);
    EXPECT_TRUE(ammo.IsActive);
    EXPECT_FALSE(ammo.IsPickuping);
    EXPECT_EQ(picks, 0);

    ASSERT_NE(gun->Fire(), nullptr);
    EXPECT_EQ(gun->CurrentBulletCount, 2);
    FixedFrames(1);
    EXPECT_TRUE(ammo.IsPickuping) << "asked again at the next stay";
    EXPECT_EQ(gun->CurrentBulletCount, 3) << "the item is granted before the flight";
    EXPECT_EQ(picks, 1);

    Engine::Handle<Pickup> handle = &ammo;
    bool vanished = false;
    // Installed after the item was granted and still called, so this callback marks the end of the
    // flight and not the grant.
    ammo.OnPickUp = [&](Pickup* p) { vanished = p == handle.Get(); };
    FixedFrames(30);
    EXPECT_TRUE(vanished);
    EXPECT_FALSE(ammo.IsActive);
    EXPECT_FALSE(ammo.IsPickuping);
    EXPECT_FALSE(ammo.GetGameObject().ActiveSelf());
    // Still one: the end of the flight does not grant the item again.
    EXPECT_EQ(collector->Taken, 1);
}

TEST_F(PickupTest, TwoPickupsTouchedInTheSameStepAreBothCollectedAndBothFly) {
    BulletPickup& a = Ammo({0, 0, 1});
    BulletPickup& b = Ammo({0, 0, -1});
    // Two amounts of 1 fit the three places, so neither is refused, and one flight must not block
    // the other.
    FixedFrames(2); // enter, then the first stay
    EXPECT_TRUE(a.IsPickuping);
    EXPECT_TRUE(b.IsPickuping);
    EXPECT_EQ(collector->Taken, 2);
    EXPECT_EQ(a.SmoothMover.Target(), &collector->GetTransform());
    EXPECT_EQ(b.SmoothMover.Target(), &collector->GetTransform());
    FixedFrames(1);
    EXPECT_LT(Engine::Math::Distance(a.GetTransform().Position(), collector->GetTransform().Position()),
              Engine::Math::Distance(Vector3(0, 0, 1), collector->GetTransform().Position()));
}

TEST_F(PickupTest, RespawnReturnsToTheCreationPlace) {
    BulletPickup& ammo = Ammo({0, 0, 1});
    // Enough steps for the flight to end, so the pickup has moved and been switched off before it
    // is brought back.
    FixedFrames(40);
    ASSERT_FALSE(ammo.IsActive);
    ammo.Respawn();
    EXPECT_TRUE(ammo.IsActive);
    EXPECT_FALSE(ammo.IsPickuping);
    EXPECT_TRUE(ammo.GetGameObject().ActiveSelf());
    EXPECT_TRUE(Near(ammo.GetTransform().Position(), Vector3(0, 0, 1)));
    EXPECT_TRUE(Near(ammo.StartPosition(), Vector3(0, 0, 1)));
}

} // namespace
