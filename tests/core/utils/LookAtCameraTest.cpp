/*
 * Steps a world in which a label first has no main camera, then finds one, then sees it move. Each
 * scene change needs a step before the label's direction is read.
 */
#include "core/utils/LookAtCamera.h"

#include "engine/render/Camera.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Engine::Vector3;
using Engine::Testing::Near;
using Tovarin::Core::LookAtCamera;

namespace {

class LookAtCameraTest : public Engine::Testing::WorldFixture {};

TEST_F(LookAtCameraTest, WithoutAMainCameraItWaitsThenFacesTheOneThatAppears) {
    LookAtCamera& label = world.CreateGameObject("Label").AddComponent<LookAtCamera>();
    label.GetTransform().SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(label.TargetCamera(), nullptr);
    // With nothing to face, the label keeps its unrotated forward axis, +z.
    EXPECT_TRUE(Near(label.GetTransform().Forward(), Vector3(0, 0, 1)));

    Engine::GameObject& cam = world.CreateGameObject("Camera");
    cam.SetTag(Engine::Camera::MainCameraTag);
    cam.GetTransform().SetPosition({10, 0, 0});
    Engine::Camera& camera = cam.AddComponent<Engine::Camera>();
    Steps(1);
    EXPECT_EQ(label.TargetCamera(), &camera);
    EXPECT_TRUE(Near(label.GetTransform().Forward(), Vector3(1, 0, 0), 1e-6f));

    // The camera stays the same and only its position changes, so the direction has to be worked
    // out again after the first find.
    cam.GetTransform().SetPosition({0, 0, -10});
    Steps(1);
    EXPECT_TRUE(Near(label.GetTransform().Forward(), Vector3(0, 0, -1), 1e-6f));
}

} // namespace
