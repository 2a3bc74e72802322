/*
 * Checks how pickups are placed, collected, brought back and removed. A spawner takes positions
 * from the fight scene's placer and creates a random kind at each, keeping the results in
 * SpawnedPickups and setting their OnPickUp to hear from them. With AutoSpawn this happens when
 * the object is switched on, so tests create the scene and seed the random generator first.
 * Physics steps then drive the collecting and the respawn.
 */
#include "game/weapons/PickupSpawner.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "game/flow/ConcetricSpawnGenerator.h"
#include "game/flow/FightScene.h"
#include "game/weapons/GrenadePickup.h"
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

// Trigger holds 1, the id of the object itself, which links the pickup to the informer beside it.
// RespawnDelay is the 0.5 s that the respawn test measures.
constexpr const char* AmmoTemplate = R"({"objects": [{"name": "Ammo", "id": 1, "components": [
    {"type": "SphereCollider", "fields": {"IsTrigger": true, "Radius": 0.5}},
    {"type": "TriggerInformer"},
    {"type": "BulletPickup", "fields": {"Trigger": 1, "RespawnDelay": 0.5}}]}]})";
constexpr const char* GrenadeTemplate = R"({"objects": [{"name": "Grenade", "id": 1, "components": [
    {"type": "SphereCollider", "fields": {"IsTrigger": true, "Radius": 0.5}},
    {"type": "TriggerInformer"},
    {"type": "GrenadePickup", "fields": {"Trigger": 1}}]}]})";

// Takes a limited number of pickups.
class Collector : public Pickuper {
public:
    int Accepts = 1;

protected:
    // The counter drops on refusals too and may go negative: with Accepts at 1 the first call
    // returns true and later ones false. A pickup that has come back therefore stays, even with
    // the collector still beside it.
    bool OnPickUp(Pickup&) override { return Accepts-- > 0; }
};

class PickupSpawnerTest : public WeaponsTestWorld {
protected:
    PickupSpawnerTest() {
        EnablePhysics();
        EXPECT_TRUE(assets.AddTemplate("Ammo", AmmoTemplate));
        EXPECT_TRUE(assets.AddTemplate("GrenadeAmmo", GrenadeTemplate));
    }

    // A fight scene whose placer holds the given points.
    Engine::Transform& Scene(std::vector<Vector3> points) {
        Engine::GameObject& arena = world.CreateGameObject("Arena");
        // Kept off until the placer is assigned, so the scene does not start without it.
        arena.SetActive(false);
        Engine::GameObject& pickups = world.CreateGameObject("BulletPickups", &arena.GetTransform());
        auto& placer = pickups.AddComponent<ConcetricSpawnGenerator>();
        placer.SpawnPositions = std::move(points);
        arena.AddComponent<FightScene>().BulletPickupPlacer = &placer;
        arena.SetActive(true);
        return pickups.GetTransform();
    }
    PickupSpawner& Spawner(bool autoSpawn, std::vector<const char*> prefabs = {"Ammo"}) {
        Engine::GameObject& go = world.CreateGameObject("Spawner");
        go.SetActive(false);
        auto& spawner = go.AddComponent<PickupSpawner>();
        spawner.AutoSpawn = autoSpawn;
        for (const char* name : prefabs)
            spawner.Prefabs.emplace_back(assets.FindTemplate(name));
        // Switching on triggers the automatic spawn, which needs AutoSpawn and Prefabs already
        // filled.
        go.SetActive(true);
        return spawner;
    }
    Collector& Player(Vector3 at) {
        Engine::GameObject& go = world.CreateGameObject("Player");
        go.GetTransform().SetPosition(at);
        go.AddComponent<Engine::CapsuleCollider>();
        auto& body = go.AddComponent<Engine::Rigidbody>();
        body.IsKinematic = true;
        body.UseGravity = false;
        return go.AddComponent<Collector>();
    }
};

TEST_F(PickupSpawnerTest, AutoSpawnPutsARandomKindOnEveryPositionUnderThePlacer) {
    Engine::Transform& pivot = Scene({{6, 0, 0}, {0, 0, 7}, {-8, 0, 0}, {0, 0, -6}, {5, 0, 5}, {-5, 0, -5}});
    pivot.SetEulerAngles({0, 30, 0});
    Engine::Random::InitState(1); // a seed whose picks are mixed
    PickupSpawner& spawner = Spawner(true, {"Ammo", "GrenadeAmmo"});
    const std::vector<Vector3> positions = spawner.SpawnPositions();
    ASSERT_EQ(spawner.SpawnedPickups.size(), positions.size());
    int grenades = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        Pickup& pickup = *spawner.SpawnedPickups[i];
        EXPECT_EQ(pickup.GetTransform().Parent(), &pivot);
        EXPECT_TRUE(Near(pickup.GetTransform().Position(), positions[i], 1e-5f));
        // The pivot is turned by 30 degrees, yet the pickups below it are expected to keep the
        // world's identity rotation.
        EXPECT_NEAR(Engine::Math::Angle(pickup.GetTransform().Rotation(), Engine::Math::Identity()), 0,
                    1e-3f);
        EXPECT_TRUE(pickup.OnPickUp) << "every managed pickup reports to the spawner";
        grenades += pickup.GetComponent<GrenadePickup>() ? 1 : 0;
    }
    // Both kinds have to occur among the six, so 1 to 5 grenades are accepted. This depends on the
    // seed set above.
    EXPECT_GT(grenades, 0);
    EXPECT_LT(grenades, 6);

    spawner.DeleteAll();
    EXPECT_TRUE(spawner.SpawnedPickups.empty());
    // The list empties at once, while the objects are given one frame to leave the hierarchy.
    Frames(1);
    EXPECT_EQ(pivot.ChildCount(), 0u);
}

TEST_F(PickupSpawnerTest, NoPositionsOrNoSceneSpawnNothing) {
    // This spawner is switched on before a scene exists; the second one has a scene whose placer
    // holds no points, and is told to spawn by hand.
    EXPECT_TRUE(Spawner(true).SpawnedPickups.empty()) << "no fight scene";
    Scene({});
    PickupSpawner& spawner = Spawner(false);
    spawner.SpawnAll();
    EXPECT_TRUE(spawner.SpawnedPickups.empty());
}

TEST_F(PickupSpawnerTest, ACollectedPickupReappearsAtItsPlaceRespawnDelayAfterItVanished) {
    Scene({{0, 0, 3}});
    PickupSpawner& spawner = Spawner(true);
    ASSERT_EQ(spawner.SpawnedPickups.size(), 1u);
    Pickup& pickup = *spawner.SpawnedPickups[0];
    Player({0, 0, 3.8f});

    double vanishedAt = -1, backAt = -1;
    // A time of -1 means not seen yet. The loop ends when the pickup is back or after 200 steps,
    // and the assertions below catch a time that was never set.
    for (int i = 0; i < 200 && backAt < 0; ++i) {
        FixedFrames(1);
        const double now = world.GetClock().Now;
        if (vanishedAt < 0 && !pickup.GetGameObject().ActiveSelf())
            vanishedAt = now;
        if (vanishedAt >= 0 && pickup.GetGameObject().ActiveSelf())
            backAt = now;
    }
    ASSERT_GE(vanishedAt, 0);
    ASSERT_GE(backAt, 0);
    // Both times are sampled once per step, so their difference may be off by one step.
    EXPECT_NEAR(backAt - vanishedAt, pickup.RespawnDelay, world.GetClock().FixedDeltaTime + 1e-6);
    EXPECT_TRUE(pickup.IsActive);
    EXPECT_TRUE(Near(pickup.GetTransform().Position(), Vector3(0, 0, 3), 1e-5f));
}

TEST_F(PickupSpawnerTest, PickupsAlreadyBelowTheSpawnerAreManagedToo) {
    Engine::GameObject& go = world.CreateGameObject("Spawner");
    go.SetActive(false);
    go.AddComponent<PickupSpawner>();
    // Placed while the spawner is off, so that it is found on activation. There is no fight scene
    // here, so the one entry can only be this pickup.
    Engine::GameObject* placed = world.Instantiate(assets.FindTemplate("Ammo"), &go.GetTransform());
    ASSERT_NE(placed, nullptr);
    go.SetActive(true);
    PickupSpawner& spawner = *go.GetComponent<PickupSpawner>();
    ASSERT_EQ(spawner.SpawnedPickups.size(), 1u);
    EXPECT_EQ(spawner.SpawnedPickups[0].Get(), placed->GetComponent<Pickup>());
    EXPECT_TRUE(placed->GetComponent<Pickup>()->OnPickUp);
}

} // namespace
