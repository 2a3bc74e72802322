// A world for the camera tests: the game's classes registered, camera settings made from JSON,
// an orbit camera whose fields are set before it is created, and a mover that drives an object at
// a constant velocity. Test code only.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/camera/PlayerCameraSettings.h"
#include "game/camera/ThirdPersonCameraSettings.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "tests/support/Probe.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Tovarin::Quellbrand::Testing {

// Moves its object by Velocity each frame.
class ConstantMover : public Engine::Behaviour {
public:
    Engine::Vector3 Velocity{0.0f};
    void Update() override {
        GetTransform().SetPosition(GetTransform().Position() + Velocity * Engine::Time::DeltaTime());
    }
};

class CameraTestWorld : public testing::Test {
protected:
    CameraTestWorld() {
        RegisterGameTypes();
        world.SetAssets(&assets);
    }

    // A ThirdPersonCameraSettings named `name` whose Data has the given members (a JSON object
    // body, may be empty).
    const ThirdPersonCameraSettings& AddNormalView(const std::string& name, const std::string& data) {
        EXPECT_TRUE(assets.AddSettings(name, R"({"type": "ThirdPersonCameraSettings", "fields": {"Data": {)" +
                                                 data + "}}}"));
        const auto* settings = assets.Settings<ThirdPersonCameraSettings>(name);
        EXPECT_NE(settings, nullptr);
        return *settings;
    }

    // An orbit camera at `position`; `setUp` fills its fields before it is created.
    ThirdPersonOrbitCamera& AddOrbitCamera(Engine::Vector3 position,
                                           const std::function<void(ThirdPersonOrbitCamera&)>& setUp) {
        Engine::GameObject& go = world.CreateGameObject("Main Camera");
        go.SetActive(false);
        go.GetTransform().SetPosition(position);
        Engine::Camera& cam = go.AddComponent<Engine::Camera>();
        ThirdPersonOrbitCamera& orbit = go.AddComponent<ThirdPersonOrbitCamera>();
        orbit.Cam = &cam;
        setUp(orbit);
        go.SetActive(true);
        return orbit;
    }

    void Frames(int count, float deltaTime = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            world.Step(deltaTime);
    }

    // Where the camera settles behind a standing object at `target`, looking at a pivot at the
    // same height straight along +Z: Distance back and elevated by VertAngle, plus Offset.
    static Engine::Vector3 GoalBehind(Engine::Vector3 target, float distance, float vertAngle,
                                      Engine::Vector3 offset) {
        const float rad = vertAngle * 3.14159265f / 180;
        return target + Engine::Vector3(0, distance * std::sin(rad), -distance * std::cos(rad)) + offset;
    }

    Engine::AssetDatabase assets{Engine::Testing::EmptyAssetFolder()};
    Engine::World world;
};

} // namespace Tovarin::Quellbrand::Testing
