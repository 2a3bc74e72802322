// Every level's camera keeps the stickman and the boss in the picture on every phone shape from
// 9:21 to 3:4: while the stickman stands, while it runs both ways round the ring, and in the
// shoulder views of both sides while it fires.
#include "ScenarioSupport.h"
#include "app/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/world/World.h"
#include "game/boss/BossMain.h"
#include "game/boss/FireableBossPart.h"
#include "game/camera/PlayerCameraController.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanShooting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

namespace {

// The fight begins at frame 61 with --auto-ready. A run to the left (the joystick to the left of
// its press point), a release, a long stand, a run to the right, a release and a stand.
constexpr int RunLeftFrom = 100, ReleaseLeftAt = 160, RunRightFrom = 300, ReleaseRightAt = 380, LastFrame = 520;

std::string RunBothWaysScript() {
    std::string script;
    auto line = [&](int frame, const char* what, float x, float y) {
        script += "{\"frame\":" + std::to_string(frame) + ",\"pointer\":\"" + what + "\",\"x\":" + std::to_string(x) +
                  ",\"y\":" + std::to_string(y) + "}\n";
    };
    auto run = [&](int from, int to, float dx) {
        line(from, "down", 270, 400);
        for (int f = from + 1; f < to; ++f)
            line(f, "move", 270 + dx, 400);
        line(to, "up", 270 + dx, 400);
    };
    run(RunLeftFrom, ReleaseLeftAt, -120);
    run(RunRightFrom, ReleaseRightAt, 120);
    return script;
}

struct Screen {
    const char* Name;
    int Width, Height;
};

// How far inside the picture a point is: the smallest distance to an edge over the picture's
// size (negative outside, or behind the camera).
float Inside(const Engine::Camera& camera, Vector3 point) {
    const Vector3 s = camera.WorldToScreenPoint(point);
    if (s.z <= camera.NearClipPlane)
        return -1;
    const float w = static_cast<float>(camera.PixelWidth()), h = static_cast<float>(camera.PixelHeight());
    return std::min({s.x / w, 1 - s.x / w, s.y / h, 1 - s.y / h});
}

float AllCornersInside(const Engine::Camera& camera, const Engine::Bounds& b) {
    float worst = 1;
    for (int corner = 0; corner < 8; ++corner)
        worst = std::min(worst, Inside(camera, b.center + b.extents * Vector3(corner & 1 ? 1 : -1,
                                                                             corner & 2 ? 1 : -1,
                                                                             corner & 4 ? 1 : -1)));
    return worst;
}

class CameraView : public testing::TestWithParam<int> {};

TEST_P(CameraView, TheStickmanAndTheBossStayInThePictureOnEveryScreenShape) {
    const int level = GetParam();
    const Screen screens[] = {{"9:21", 450, 1050}, {"9:16", 540, 960}, {"3:4", 720, 960}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::string("level index ") + std::to_string(level) + ", " + screen.Name);
        auto dir = Scenario::FreshFolder("camera-view");
        Scenario::WriteText(dir / "input.jsonl", RunBothWaysScript());
        Scenario::WriteText(dir / "prefs.json", "{\"GameSave\": \"{\\\"CurrentLevel\\\":" + std::to_string(level) +
                                                    ",\\\"CurrentViewLevel\\\":0,\\\"BossBeatedRecord\\\":0}\"}");
        Tovarin::Quellbrand::App::Options o;
        o.Headless = true;
        o.AutoReady = true;
        o.Seed = 1;
        o.DataDir = dir.string();
        o.InputFile = (dir / "input.jsonl").string();
        o.Width = screen.Width;
        o.Height = screen.Height;
        Tovarin::Quellbrand::App::Application app(o);
        ASSERT_TRUE(app.Initialize());

        // The smallest margin seen, as a share of the picture's width or height.
        float worstStickman = 1, worstBoss = 1;
        int worstStickmanFrame = 0, worstBossFrame = 0;
        std::string worstName;
        std::vector<Engine::MeshRenderer*> renderers;
        std::vector<FireableBossPart*> parts;
        for (int frame = 1; frame <= LastFrame; ++frame) {
            app.Step();
            Engine::World& world = app.World();
            StickmanMain* stickman = world.FindObjectOfType<StickmanMain>();
            BossMain* boss = world.FindObjectOfType<BossMain>();
            Engine::Camera* camera = Engine::Camera::Main(world);
            PlayerCameraController* controller = world.FindObjectOfType<PlayerCameraController>();
            if (!stickman || !boss || !camera || !controller) {
                ASSERT_LT(frame, RunLeftFrom) << "the level is loaded by then";
                continue;
            }
            // Nothing ends this fight early: the stickman shrugs off the boss's attacks.
            stickman->Immortal = true;
            // Against a boss without weak parts a release starts the fire and it stops again at
            // once; so that every frame shows the view it would with something to shoot at, the
            // views are asked for as the fire would ask: the shoulder view while the stickman
            // stands after a run, the normal view while it runs.
            const bool running = (frame > RunLeftFrom && frame <= ReleaseLeftAt) ||
                                 (frame > RunRightFrom && frame <= ReleaseRightAt);
            if (frame > ReleaseLeftAt && !stickman->GetObserver<StickmanShooting>()->IsFiring) {
                if (running)
                    controller->ShootModuleOnStopFiring();
                else
                    controller->ShootModuleOnStartFiring();
            }
            if (frame == RunRightFrom || frame == LastFrame) {
                const float side = world.FindObjectOfType<ThirdPersonOrbitCamera>()->LocalOffset.x;
                EXPECT_TRUE(frame == RunRightFrom ? side < 0 : side > 0) << "the shoulder view of the side run to";
            }

            renderers.clear();
            stickman->GetGameObject().GetComponentsInChildren(renderers);
            for (Engine::MeshRenderer* r : renderers)
                if (float m = AllCornersInside(*camera, r->WorldBounds()); m < worstStickman)
                    worstStickman = m, worstStickmanFrame = frame, worstName = r->GetGameObject().Path();
            // The parts still on the boss: ones knocked off fall where they may, and beams, markers
            // and zones reach out of the picture by design.
            parts.clear();
            boss->GetGameObject().GetComponentsInChildren(parts);
            for (FireableBossPart* part : parts) {
                if (!part->IsAttached())
                    continue;
                renderers.clear();
                part->GetGameObject().GetComponentsInChildren(renderers);
                for (Engine::MeshRenderer* r : renderers)
                    if (float m = Inside(*camera, r->WorldBounds().center); m < worstBoss)
                        worstBoss = m, worstBossFrame = frame;
            }
        }
        EXPECT_GT(worstStickman, 0.0f) << "the whole stickman, worst at frame " << worstStickmanFrame << " ("
                                       << worstName << ")";
        EXPECT_GT(worstBoss, 0.0f) << "the middle of every part of the boss, worst at frame " << worstBossFrame;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CameraView, testing::Values(0, 1, 2, 3, 4));

} // namespace
