#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

#include <gtest/gtest.h>

// Something that falls in an arena (a detached weak part, a bomb) comes to rest on its floor.
TEST(LevelFloor, ABodyDroppedInEveryArenaLandsOnItsFloor) {
    Tovarin::Quellbrand::RegisterGameTypes();
    for (const char* level : {"Level1", "Level2", "Level3"}) {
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
