// A world for the boss's feedback tests: the boss test world plus a tween scheduler, a main camera,
// and the label and panel templates as shipped in assets/templates. Test code only.
#pragma once

#include "engine/render/Camera.h"
#include "engine/tween/TweenScheduler.h"
#include "tests/game/boss/BossTestWorld.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Tovarin::Quellbrand::Testing {

class FeedbackTestWorld : public BossTestWorld {
protected:
    FeedbackTestWorld() {
        Engine::GameObject& go = world.CreateGameObject("MainCamera");
        go.SetTag(Engine::Camera::MainCameraTag);
        go.GetTransform().SetPosition(Engine::Vector3(0, 6, -20));
        camera = &go.AddComponent<Engine::Camera>();
        EXPECT_TRUE(assets.AddTemplate("HitPointLabel", ShippedTemplate("HitPointLabel")));
        EXPECT_TRUE(assets.AddTemplate("BossHUDPanel", ShippedTemplate("BossHUDPanel")));
    }

    static std::string ShippedTemplate(const std::string& name) {
        std::ifstream in(std::string(QB_SOURCE_ASSET_DIR) + "/templates/" + name + ".json");
        EXPECT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Engine::TweenScheduler tweens{world}; // goes before the world
    Engine::Camera* camera = nullptr;
};

} // namespace Tovarin::Quellbrand::Testing
