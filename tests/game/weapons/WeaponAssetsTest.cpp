// The weapons' data as shipped: every bullet kind, effect, beam and pickup template builds without a
// data error, and each level scene's spawner puts a pickup on every authored spawn point.
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/FightScene.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletPickup.h"
#include "game/weapons/BulletSettings.h"
#include "game/weapons/GrenadePickup.h"
#include "game/weapons/GunSettings.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/PickupSpawner.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;

namespace {

// Member order matters here: the log capture comes first so that it is listening while the
// database and world are built, and the world comes after the assets it points to, so it is
// destroyed before them.
class WeaponAssetsTest : public testing::Test {
protected:
    WeaponAssetsTest() {
        RegisterGameTypes();
        world.SetAssets(&assets);
    }
    ~WeaponAssetsTest() override {
        // The bus is static and outlives the fixture. Clearing it here, before the members are
        // destroyed, keeps the next test from finding this world's scene or spawn parent.
        SignalBus::FightScene.SetValue(nullptr);
        SignalBus::DefaultSpawnParent.SetValue(nullptr);
    }

    Engine::LogCapture log;
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    Engine::World world;
    Engine::PhysicsWorld physics{world};
};

TEST_F(WeaponAssetsTest, EveryWeaponTemplateBuildsCleanly) {
    for (const char* name :
         {"PlayerBullet", "Grenade", "BossBomb", "LaserBeam", "AmmoPickup", "GrenadePickup", "LaunchEffect",
          "TrailEffect", "ImpactEffect", "ExplosionEffect"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(world.Instantiate(assets.FindTemplate(name)), nullptr);
    }
    // Counted once after the loop, so an error from one template doesn't keep the rest from being
    // built.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0)
        << (log.Entries().empty() ? "" : log.Entries()[0].Message);
}

TEST_F(WeaponAssetsTest, TheKindsAreWhatTheGameExpects) {
    const auto* shot = assets.Settings<BulletSettings>("PlayerBullet");
    const auto* grenade = assets.Settings<BulletSettings>("Grenade");
    const auto* bomb = assets.Settings<BulletSettings>("BossBomb");
    ASSERT_TRUE(shot && grenade && bomb);
    EXPECT_FALSE(shot->Data.Splash);
    EXPECT_TRUE(grenade->Data.Splash);
    EXPECT_GT(grenade->Data.SplashRadius, 0);
    EXPECT_TRUE(bomb->Data.Splash);
    // Builds each kind through its own Prefab reference and checks that the bullet's three
    // references were resolved, which the settings alone can't show.
    for (const BulletSettings* kind : {shot, grenade, bomb}) {
        Bullet* bullet = world.Instantiate(kind->Prefab);
        ASSERT_NE(bullet, nullptr) << kind->Name();
        EXPECT_TRUE(bullet->RigBody && bullet->Trigger && bullet->View) << kind->Name();
    }
    const auto* bombGun = assets.Settings<GunSettings>("BombGun");
    ASSERT_NE(bombGun, nullptr);
    EXPECT_TRUE(bombGun->Data.InfiniteAmmo) << "the bombardier phase ends on the reload";
    const auto* playerGun = assets.Settings<GunSettings>("PlayerGun");
    ASSERT_NE(playerGun, nullptr);
    EXPECT_FALSE(playerGun->Data.InfiniteAmmo) << "the player's magazine is filled by pickups";

    auto* ammo = world.Instantiate(assets.FindTemplate("AmmoPickup"))->GetComponent<BulletPickup>();
    ASSERT_NE(ammo, nullptr);
    // Compares identity, not content: the pickup has to refer to the very settings object that the
    // database returned for this name above.
    EXPECT_EQ(ammo->Bullet, shot);
    auto* grenadePickup =
        world.Instantiate(assets.FindTemplate("GrenadePickup"))->GetComponent<GrenadePickup>();
    ASSERT_NE(grenadePickup, nullptr);
    EXPECT_EQ(grenadePickup->Grenade, grenade);
}

// Adds a scene name as parameter to the fixture, so each level gets a fresh world, log and
// physics.
class LevelPickups : public WeaponAssetsTest, public testing::WithParamInterface<const char*> {};

TEST_P(LevelPickups, TheSpawnerFillsEverySpawnPosition) {
    // No frame is stepped after the load, so both the scene's entry on the bus and the spawned
    // pickups must be in place when this call returns.
    ASSERT_TRUE(world.LoadSceneNow(GetParam()));
    FightScene* scene = SignalBus::FightScene.Value().Get();
    ASSERT_NE(scene, nullptr);
    const std::vector<Engine::Vector3> positions = scene->BulletPickupSpawnPositions();
    // Without this, a scene with no spawn points would pass, since the loop below would check
    // nothing.
    ASSERT_FALSE(positions.empty());
    PickupSpawner* spawner = world.FindObjectOfType<PickupSpawner>();
    ASSERT_NE(spawner, nullptr);
    // The loop pairs pickup i with position i, so equal sizes are needed before indexing.
    ASSERT_EQ(spawner->SpawnedPickups.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Pickup* pickup = spawner->SpawnedPickups[i].Get();
        ASSERT_NE(pickup, nullptr);
        EXPECT_TRUE(Engine::Testing::Near(pickup->GetTransform().Position(), positions[i], 1e-4f));
        EXPECT_EQ(pickup->GetTransform().Parent(), scene->BulletPickupsPivot());
    }
    for (const Engine::LogEntry& e : log.Entries()) {
        if (e.Level != Engine::LogLevel::Error)
            continue;
        // A whole scene loads much more than weapons, so an error counts here only if its text
        // contains one of these words. The match is by case-sensitive substring: a message naming
        // GrenadePickup fails twice, for "Pickup" and for "Grenade".
        for (const char* mine : {"Pickup", "Bullet", "Grenade", "Effect"})
            EXPECT_EQ(e.Message.find(mine), std::string::npos) << e.Message;
    }
}

// The scenes are listed by hand; a new level is covered once its name is added.
INSTANTIATE_TEST_SUITE_P(WeaponAssetsTest, LevelPickups, testing::Values("Level1", "Level2", "Level3", "Level4", "Level5"));

} // namespace
