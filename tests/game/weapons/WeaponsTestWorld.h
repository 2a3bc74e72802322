// A world for the weapons tests: the game's classes registered, an in-memory asset database, a
// spawn parent published on the signal bus, and optionally a physics world. Bullet kinds are made
// from a small template (kinematic body, trigger sphere, trigger informer, a view child) and a data
// record given as JSON. Test code only.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/BulletSettings.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Tovarin::Quellbrand::Testing {

// A bullet template with a trigger sphere of `radius` on `layer`.
inline std::string BulletTemplate(float radius = 0.1f, int layer = 0) {
    return R"({"objects": [{"name": "Shot", "id": 1, "layer": )" + std::to_string(layer) + R"(,
        "components": [
            {"type": "Rigidbody"},
            {"type": "SphereCollider", "fields": {"IsTrigger": true, "Radius": )" +
           std::to_string(radius) + R"(}},
            {"type": "TriggerInformer"},
            {"type": "Bullet", "fields": {"RigBody": 1, "Trigger": 1, "View": 2}}
        ],
        "children": [{"name": "View", "id": 2}]}]})";
}

class WeaponsTestWorld : public testing::Test {
protected:
    WeaponsTestWorld() {
        RegisterGameTypes();
        world.SetAssets(&assets);
        spawnParent = &world.CreateGameObject("SpawnParent").GetTransform();
        SignalBus::DefaultSpawnParent.SetValue(spawnParent);
    }
    ~WeaponsTestWorld() override {
        SignalBus::DefaultSpawnParent.SetValue(nullptr);
        SignalBus::FightScene.SetValue(nullptr);
    }

    // Contacts and queries from here on; colliders made before join it too.
    Engine::PhysicsWorld& EnablePhysics() {
        if (!physics)
            physics = std::make_unique<Engine::PhysicsWorld>(world);
        return *physics;
    }

    // A bullet kind named `name` with the given BulletData members (JSON object body, may be empty).
    const BulletSettings& AddBulletKind(const std::string& name, const std::string& data = "",
                                        const std::string& objectTemplate = BulletTemplate()) {
        EXPECT_TRUE(assets.AddTemplate(name + "Template", objectTemplate));
        EXPECT_TRUE(assets.AddSettings(name, R"({"type": "BulletSettings", "fields": {"Prefab": ")" + name +
                                                 R"(Template", "Data": {)" + data + "}}}"));
        const BulletSettings* kind = assets.Settings<BulletSettings>(name);
        EXPECT_NE(kind, nullptr);
        return *kind;
    }

    void Frames(int count, float deltaTime = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            world.Step(deltaTime);
    }
    // Frames of one fixed step each.
    void FixedFrames(int count) { Frames(count, world.GetClock().FixedDeltaTime); }

    Engine::AssetDatabase assets{Engine::Testing::EmptyAssetFolder()};
    Engine::World world;
    std::unique_ptr<Engine::PhysicsWorld> physics; // destroyed before the world
    Engine::Transform* spawnParent = nullptr;
};

} // namespace Tovarin::Quellbrand::Testing
