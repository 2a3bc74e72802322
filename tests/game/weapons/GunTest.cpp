/*
 * Checks when a gun may fire, what a shot changes and how reloads and queued ammunition behave.
 * The fixture registers settings as JSON, builds a gun around them while its object is off, and
 * logs its signals into a shared list of names. Tests then advance the world and call Fire, which
 * returns the bullet or null. Fire goes by the game time of the last frame, so the number of
 * frames run beforehand decides whether the cooldown has passed.
 */
#include "game/weapons/Gun.h"

#include "engine/assets/AssetDatabase.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Bullet.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Testing::Near;
using Tovarin::Core::GameSignal;
using Tovarin::Core::Listener;

namespace {

// Binary-exact frame lengths and times, so that "exactly offset seconds from now" is exact. The
// game time of a frame is the time at its start: after n frames it reads (n - 1) frames.
constexpr float Frame = 1.0f / 16.0f;

class GunTest : public WeaponsTestWorld {
protected:
    const GunSettings& AddGunKind(const std::string& name, const std::string& data) {
        // The pieces close Data, fields and the root in turn, so data is a bare list of JSON
        // members without outer braces: "Cooldown": 0 ends up as {"type": "GunSettings", "fields":
        // {"Data": {"Cooldown": 0}}}.
        EXPECT_TRUE(
            assets.AddSettings(name, R"({"type": "GunSettings", "fields": {"Data": {)" + data + "}}}"));
        return *assets.Settings<GunSettings>(name);
    }

    // The gun's creation step runs when the object is switched on, with the fields already set.
    template <class G> G& MakeGun(const GunSettings* settings, const BulletSettings* kind) {
        Engine::GameObject& go = world.CreateGameObject("Gun");
        go.SetActive(false);
        Engine::GameObject& pivot = world.CreateGameObject("Pivot", &go.GetTransform());
        pivot.GetTransform().SetPosition({1, 2, 3});
        // A yaw of 90 degrees turns the forward axis from +z to +x, so shots are expected to start
        // at (1, 2, 3) heading along (1, 0, 0).
        pivot.GetTransform().SetEulerAngles({0, 90, 0});
        G& gun = go.AddComponent<G>();
        gun.Settings = settings;
        gun.CurrentBullet = kind;
        gun.FirePivot = &pivot.GetTransform();
        go.SetActive(true);
        return gun;
    }

    void Record(GameSignal<>& signal, std::string name) {
        signal.AddListener(Listener<>::Function(this, &signal, [this, name] { events.push_back(name); }));
    }
    void RecordAll(Gun& gun) {
        Record(gun.OnFired, "Fired");
        Record(gun.OnReloadStarted, "ReloadStarted");
        Record(gun.OnReloadFinished, "ReloadFinished");
    }

    const BulletSettings& shot = AddBulletKind("Shot");
    std::vector<std::string> events;
};

TEST_F(GunTest, AShotLaunchesTheKindFromThePivotUnderTheSpawnParent) {
    Gun& gun = MakeGun<Gun>(&AddGunKind("Rifle", R"("Cooldown": 0)"), &shot);
    EXPECT_EQ(gun.CurrentBulletCount, 10) << "an endless gun starts full";
    RecordAll(gun);
    // Two frames bring the time to 1/16 s, which tells the recorded shot time apart from its
    // starting value of 0.
    Frames(2, Frame);

    Bullet* bullet = gun.Fire();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Data, &shot.Data) << "the kind's own record, not a copy";
    EXPECT_TRUE(bullet->IsMovingByPath);
    EXPECT_EQ(bullet->GetTransform().Parent(), spawnParent);
    EXPECT_TRUE(Near(bullet->StartPosition, {1, 2, 3}));
    EXPECT_TRUE(Near(bullet->StartDirection, {1, 0, 0}, 1e-6f)) << "the pivot's forward";
    EXPECT_EQ(gun.CurrentBulletCount, 9);
    EXPECT_EQ(gun.LastShotTime, Frame);
    EXPECT_EQ(events, std::vector<std::string>{"Fired"});
}

TEST_F(GunTest, ASecondShotWithinTheCooldownChangesNothing) {
    Gun& gun = MakeGun<Gun>(&AddGunKind("Rifle", R"("Cooldown": 0.25)"), &shot);
    RecordAll(gun);
    // Four frames read 3/16 s, short of the 0.25 s cooldown; the fifth reads 4/16 and lets the
    // shot through. That shot restarts the wait, so 7/16 is refused and 8/16 accepted.
    Frames(4, Frame);
    EXPECT_EQ(gun.Fire(), nullptr) << "the clock starts at 0 as if a shot had just been fired";
    Frames(1, Frame);
    ASSERT_NE(gun.Fire(), nullptr);
    EXPECT_EQ(gun.Fire(), nullptr);
    Frames(3, Frame);
    EXPECT_EQ(gun.Fire(), nullptr);
    EXPECT_EQ(gun.CurrentBulletCount, 9);
    EXPECT_EQ(gun.LastShotTime, 4 * Frame);
    EXPECT_EQ(events, std::vector<std::string>{"Fired"});
    Frames(1, Frame);
    EXPECT_NE(gun.Fire(), nullptr);
}

TEST_F(GunTest, SetNextFireTimeMakesTheNextShotPossibleExactlyThatLaterWhateverTheCooldown) {
    Gun& gun = MakeGun<Gun>(&AddGunKind("Rifle", R"("Cooldown": 0.25)"), &shot);
    Frames(5, Frame);
    ASSERT_NE(gun.Fire(), nullptr);
    // The shot was at 4/16 s, so this allows the next at 6/16, while the cooldown alone would hold
    // it until 8/16.
    gun.SetNextFireTime(2 * Frame);
    Frames(1, Frame);
    EXPECT_FALSE(gun.CanFireByCooldown());
    Frames(1, Frame);
    EXPECT_TRUE(gun.CanFireByCooldown()) << "earlier than the cooldown alone would allow";

    gun.SetNextFireTime(0.5f);
    Frames(7, Frame);
    EXPECT_FALSE(gun.CanFireByCooldown()) << "and later than it, too";
    Frames(1, Frame);
    EXPECT_TRUE(gun.CanFireByCooldown());
}

TEST_F(GunTest, AnEndlessGunOfOneBulletReloadsAfterEveryShotOnTheNextFrame) {
    Gun& gun = MakeGun<Gun>(&AddGunKind("Pistol", R"("Cooldown": 0, "BulletsAmount": 1)"), &shot);
    // 99 cannot come from the spawn parent here, so an unchanged value would show that the
    // listener did not run.
    size_t bulletsAtReloadStart = 99;
    gun.OnReloadStarted.AddListener(
        Listener<>::Function(this, &gun, [&] { bulletsAtReloadStart = spawnParent->ChildCount(); }));
    RecordAll(gun);
    Frames(1, Frame);

    // The second pass shows that the cycle repeats. The first bullet is still under the spawn
    // parent by then, which is why the count at the second reload start is 1.
    for (int shotIndex = 0; shotIndex < 2; ++shotIndex) {
        events.clear();
        ASSERT_NE(gun.Fire(), nullptr);
        EXPECT_EQ(gun.CurrentBulletCount, 0);
        EXPECT_TRUE(gun.IsReloading);
        EXPECT_EQ(gun.Fire(), nullptr) << "empty while the reload waits";
        Frames(1, Frame);
        EXPECT_EQ(gun.CurrentBulletCount, 1) << "a zero-length reload ends on the next frame";
        EXPECT_FALSE(gun.IsReloading);
        EXPECT_EQ(events, (std::vector<std::string>{"ReloadStarted", "Fired", "ReloadFinished"}));
    }
    EXPECT_EQ(bulletsAtReloadStart, 1u) << "the reload starts before this shot's bullet exists";
}

TEST_F(GunTest, TheReloadKeepsTheGunEmptyForItsDuration) {
    Gun& gun = MakeGun<Gun>(
        &AddGunKind("Pistol", R"("Cooldown": 0, "BulletsAmount": 2, "ReloadDuration": 0.5)"), &shot);
    Frames(1, Frame);
    // With no cooldown both bullets go in one frame at time 0, and the second empties the magazine
    // and starts the reload. The 0.5 s last 8 frames: after 7 the gun still refuses, on the eighth
    // it is full.
    gun.Fire();
    gun.Fire();
    ASSERT_TRUE(gun.IsReloading);
    Frames(7, Frame);
    EXPECT_EQ(gun.Fire(), nullptr);
    EXPECT_FALSE(gun.CanFireByAmmo());
    Frames(1, Frame);
    EXPECT_EQ(gun.CurrentBulletCount, 2);
    EXPECT_FALSE(gun.IsReloading);
}

TEST_F(GunTest, ACountAboveTheMagazineIsClampedByTheNextShot) {
    Gun& gun = MakeGun<Gun>(&AddGunKind("Rifle", R"("Cooldown": 0)"), &shot);
    gun.CurrentBulletCount = 50;
    Frames(1, Frame);
    gun.Fire();
    // One shot takes 50 to 49, and the limit then cuts that to 10; clamping before the subtraction
    // would have left 9.
    EXPECT_EQ(gun.CurrentBulletCount, 10);
}

TEST_F(GunTest, AGunWithoutSettingsNeverFires) {
    Gun& gun = MakeGun<Gun>(nullptr, &shot);
    gun.CurrentBulletCount = 3;
    Frames(10, Frame);
    EXPECT_EQ(gun.MaxBulletCount(), 0);
    EXPECT_FALSE(gun.CanFireByCooldown());
    EXPECT_EQ(gun.Fire(), nullptr);
    EXPECT_EQ(spawnParent->ChildCount(), 0u);
}

class BubleGunTest : public GunTest {
protected:
    // The gun starts without a kind and with no endless supply, so AddBullet is its source of
    // ammunition.
    BubleGun& QueueGun(int size) {
        return MakeGun<BubleGun>(
            &AddGunKind("Queue",
                        R"("Cooldown": 0, "InfiniteAmmo": false, "BulletsAmount": )" + std::to_string(size)),
            nullptr);
    }
    const BulletSettings& other = AddBulletKind("Other");
};

TEST_F(BubleGunTest, MixedKindsAreFiredInTheOrderTheyWereAdded) {
    BubleGun& gun = QueueGun(10);
    EXPECT_EQ(gun.CurrentBulletCount, 0);
    gun.AddBullet(&shot);
    gun.AddBullet(&shot);
    gun.AddBullet(&other);
    gun.AddBullet(&other);
    EXPECT_EQ(gun.CurrentBulletCount, 4);
    Frames(1, Frame);

    std::vector<const BulletData*> fired;
    const BulletSettings* currentAtFired = nullptr;
    gun.OnFired.AddListener(Listener<>::Function(this, &gun, [&] { currentAtFired = gun.CurrentBullet; }));
    // A zero cooldown lets the whole queue go in one frame; the loop ends when the empty queue
    // makes Fire return null. The listener overwrites its variable at each shot, so what remains
    // is the value seen at the last one.
    while (Bullet* bullet = gun.Fire())
        fired.push_back(bullet->Data);
    EXPECT_EQ(fired, (std::vector<const BulletData*>{&shot.Data, &shot.Data, &other.Data, &other.Data}));
    EXPECT_EQ(currentAtFired, nullptr) << "the next kind is taken before OnFired";
    EXPECT_EQ(gun.CurrentBullet, nullptr);
    EXPECT_FALSE(gun.CanFire());
    EXPECT_TRUE(gun.AmmoBullets.empty());

    gun.AddBullet(&other);
    EXPECT_EQ(gun.CurrentBullet, &other);
    EXPECT_TRUE(gun.CanFire());
}

TEST_F(BubleGunTest, AFullQueueIgnoresAddBullet) {
    BubleGun& gun = QueueGun(2);
    gun.AddBullet(&shot);
    gun.AddBullet(&shot);
    gun.AddBullet(&other);
    // The kind about to be fired stays in AmmoBullets as its front entry, so it takes up one of
    // the two places. Firing removes it, and the next addition goes to the back.
    EXPECT_EQ(gun.AmmoBullets, (std::vector<const BulletSettings*>{&shot, &shot}));
    EXPECT_EQ(gun.CurrentBulletCount, 2);
    Frames(1, Frame);
    gun.Fire();
    gun.AddBullet(&other);
    EXPECT_EQ(gun.AmmoBullets, (std::vector<const BulletSettings*>{&shot, &other}));
}

TEST_F(BubleGunTest, AnEndlessQueueGunNeverConsumesItsKind) {
    BubleGun& gun = MakeGun<BubleGun>(&AddGunKind("Endless", R"("Cooldown": 0, "BulletsAmount": 3)"), &shot);
    EXPECT_EQ(gun.CurrentBulletCount, 3);
    Frames(1, Frame);
    gun.Fire();
    EXPECT_EQ(gun.CurrentBullet, &shot);
    EXPECT_EQ(gun.CurrentBulletCount, 2);
}

} // namespace
