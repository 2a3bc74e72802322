/*
 * Changes a camera's aspect and checks that its orthographic size is adjusted so that the visible
 * width stays the same. The component acts during a world step, so each test sets the aspect, runs
 * one frame and then reads the size.
 */
#include "core/utils/CameraOrthographicWidthFixator.h"

#include "engine/render/Camera.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Tovarin::Core::CameraOrthographicWidthFixator;

namespace {

class CameraOrthographicWidthFixatorTest : public Engine::Testing::WorldFixture {
protected:
    CameraOrthographicWidthFixatorTest() {
        Engine::GameObject& go = world.CreateGameObject("Camera");
        camera = &go.AddComponent<Engine::Camera>();
        camera->Orthographic = true;
        fixator = &go.AddComponent<CameraOrthographicWidthFixator>();
        fixator->Cam = camera;
    }
    // Half the visible width in world units.
    float HalfWidth() const { return camera->OrthographicSize * camera->Aspect(); }

    Engine::Camera* camera = nullptr;
    CameraOrthographicWidthFixator* fixator = nullptr;
};

TEST_F(CameraOrthographicWidthFixatorTest, EveryAspectSeesTheWidthOfThe9By16Screen) {
    struct Case {
        float Aspect, Size;
    };
    // The default half width is 6 * 9 / 16 = 3.375, and each size is that divided by the aspect:
    // 3.375 / 0.45 = 7.5.
    const Case cases[] = {
        {9.0f / 16, 6}, {0.45f, 7.5f}, {9.0f / 21, 7.875f}, {3.0f / 4, 4.5f}, {1.0f, 3.375f}};
    for (const Case& c : cases) {
        camera->SetAspect(c.Aspect);
        Steps(1);
        EXPECT_NEAR(camera->OrthographicSize, c.Size, 1e-5f) << "aspect " << c.Aspect;
        EXPECT_NEAR(HalfWidth(), 6 * 9.0f / 16, 1e-5f) << "aspect " << c.Aspect;
    }
}

TEST_F(CameraOrthographicWidthFixatorTest, FollowsTheTuningAndDoesNothingWithoutACamera) {
    fixator->DefaultSize = 4;
    fixator->TargetAspect = 1;
    camera->SetAspect(0.5f);
    Steps(1);
    // 4 * 1 / 0.5 = 8.
    EXPECT_NEAR(camera->OrthographicSize, 8, 1e-5f);

    fixator->Cam = nullptr;
    camera->SetAspect(2);
    // With the camera still set, an aspect of 2 would have given 4 * 1 / 2 = 2.
    Steps(1);
    EXPECT_NEAR(camera->OrthographicSize, 8, 1e-5f);
}

} // namespace
