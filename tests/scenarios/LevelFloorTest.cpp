#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Something that falls in an arena (a detached weak part, a bomb) comes to rest on its floor.
TEST(LevelFloor, ABodyDroppedInEveryArenaLandsOnItsFloor) {
    Tovarin::Quellbrand::RegisterGameTypes();
    for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        Engine::AssetDatabase assets(QB_SOURCE_ASSET_DIR);
        Engine::World world;
        world.SetAssets(&assets);
        Engine::PhysicsWorld physics(world);
        Engine::LogCapture log;
        ASSERT_TRUE(world.LoadSceneNow(level));
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << level << " loads cleanly";

        Engine::GameObject& part = world.CreateGameObject("Part");
        part.GetTransform().SetPosition({3, 4, 2});
        part.AddComponent<Engine::SphereCollider>().Radius = 0.5f;
        part.AddComponent<Engine::Rigidbody>();
        for (int frame = 0; frame < 180; ++frame)
            world.Step(1 / 60.f);
        const Engine::Vector3 at = part.GetTransform().Position();
        EXPECT_NEAR(at.y, 0.45f, 0.1f) << level << ": resting on the floor, not through it";
        EXPECT_NEAR(at.x, 3.0f, 0.5f) << level;
    }
}

namespace {

// Counts the collision callbacks its object gets.
class ContactCounter : public Engine::Behaviour {
public:
    int Enters = 0, Stays = 0, Exits = 0;
    void OnCollisionEnter(const Engine::Collision&) override { ++Enters; }
    void OnCollisionStay(const Engine::Collision&) override { ++Stays; }
    void OnCollisionExit(const Engine::Collision&) override { ++Exits; }
};

} // namespace

// Balls and capsules set down at several places of every arena keep one contact with its floor while
// they rest there: one Enter when they land, no Exit.
TEST(LevelFloor, BodiesRestingOnEveryArenasFloorTouchItOnceWithoutFlicker) {
    Tovarin::Quellbrand::RegisterGameTypes();
    struct Rest {
        const char* Shape;
        float X, Z;
    };
    // The boss stands at the centre in its armour; the places are the floor the player runs on.
    const Rest rests[] = {{"Ball", 0, -3.5f},     {"Ball", 3, 2},         {"SmallBall", 5.5f, -4.25f},
                          {"SmallBall", -7, 1}, {"Upright", -2.5f, -6}, {"Upright", 8, 3.5f},
                          {"Lying", 1.5f, 7}};
    for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        Engine::AssetDatabase assets(QB_SOURCE_ASSET_DIR);
        Engine::World world;
        world.SetAssets(&assets);
        Engine::PhysicsWorld physics(world);
        ASSERT_TRUE(world.LoadSceneNow(level));
        std::vector<ContactCounter*> counters;
        for (const Rest& rest : rests) {
            Engine::GameObject& body = world.CreateGameObject(rest.Shape);
            const std::string shape = rest.Shape;
            float lowest = 0;
            if (shape == "Ball" || shape == "SmallBall") {
                auto& sphere = body.AddComponent<Engine::SphereCollider>();
                sphere.Radius = shape == "Ball" ? 0.5f : 0.12f;
                lowest = sphere.Radius;
            } else {
                auto& capsule = body.AddComponent<Engine::CapsuleCollider>();
                capsule.Radius = 0.3f;
                capsule.Height = 1.8f;
                capsule.Direction = shape == "Upright" ? 1 : 0;
                lowest = shape == "Upright" ? 0.9f : 0.3f;
            }
            // Set down 1 cm above the floor's top, at y = -0.05.
            body.GetTransform().SetPosition({rest.X, lowest - 0.04f, rest.Z});
            body.AddComponent<Engine::Rigidbody>();
            counters.push_back(&body.AddComponent<ContactCounter>());
        }
        for (int step = 0; step < 600; ++step)
            world.Step(world.GetClock().FixedDeltaTime);
        for (size_t i = 0; i < counters.size(); ++i) {
            const Rest& rest = rests[i];
            EXPECT_EQ(counters[i]->Enters, 1)
                << level << ": " << rest.Shape << " at " << rest.X << ", " << rest.Z;
            EXPECT_EQ(counters[i]->Exits, 0)
                << level << ": " << rest.Shape << " at " << rest.X << ", " << rest.Z;
            EXPECT_GT(counters[i]->Stays, 550) << level << ": " << rest.Shape;
        }
    }
}
