/*
 * Changes a perspective camera's aspect and checks that the angle seen from the left to the right
 * edge stays constant. The component rewrites the vertical field of view during a world step, so a
 * frame has to run between a change and its check. The result is also measured with rays through
 * the screen edges, which does not rely on the component's own formula.
 */
#include "core/utils/CameraPerspectiveWidthFixator.h"

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Tovarin::Core::CameraPerspectiveWidthFixator;

namespace {

class CameraPerspectiveWidthFixatorTest : public Engine::Testing::WorldFixture {
protected:
    CameraPerspectiveWidthFixatorTest() {
        Engine::GameObject& go = world.CreateGameObject("Camera");
        camera = &go.AddComponent<Engine::Camera>();
        fixator = &go.AddComponent<CameraPerspectiveWidthFixator>();
    }
    // The angle between the rays through the middle of the left and the right screen edge.
    float SeenAcross() const {
        // At mid height the two rays spread only sideways, so the angle between them is the
        // horizontal field of view.
        const float y = camera->PixelHeight() * 0.5f;
        const Engine::Ray left = camera->ScreenPointToRay({0, y, 0});
        const Engine::Ray right = camera->ScreenPointToRay({static_cast<float>(camera->PixelWidth()), y, 0});
        return Engine::Math::Angle(left.direction, right.direction);
    }

    Engine::Camera* camera = nullptr;
    CameraPerspectiveWidthFixator* fixator = nullptr;
};

TEST_F(CameraPerspectiveWidthFixatorTest, EveryScreenShapeFromTallToSquareSeesTheSameAngleAcross) {
    struct Case {
        float WidthOverHeight, VerticalFOV;
    };
    // The vertical angle is 2 * atan(tan(35° / 2) / aspect). For 0.5 that is 2 * atan(0.3153 /
    // 0.5), about 64.47°.
    const Case cases[] = {
        {9.0f / 21, 72.683625f}, {0.5f, 64.470863f}, {9.0f / 16, 58.543980f}, {3.0f / 4, 45.603612f}};
    fixator->Cam = camera;
    for (const Case& c : cases) {
        camera->SetAspect(c.WidthOverHeight);
        Steps(1);
        EXPECT_NEAR(camera->FieldOfView, c.VerticalFOV, 1e-3f) << "width / height " << c.WidthOverHeight;
        EXPECT_NEAR(SeenAcross(), 35, 1e-3f) << "width / height " << c.WidthOverHeight;
        EXPECT_NEAR(CameraPerspectiveWidthFixator::CalcVertivalFOV(35, c.WidthOverHeight), c.VerticalFOV, 1e-3f);
    }
}

TEST_F(CameraPerspectiveWidthFixatorTest, WithoutACameraNothingChangesUntilResetTakesTheOneOnItsObject) {
    camera->FieldOfView = 50;
    camera->SetAspect(0.5f);
    Steps(1);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 50) << "no camera set: the fixator does nothing";

    // With no camera set, Reset takes the one on the same object and copies its field of view, 50,
    // as the horizontal angle to keep.
    fixator->Reset();
    EXPECT_EQ(fixator->Cam.Get(), camera);
    EXPECT_FLOAT_EQ(fixator->HorizontalFOV, 50) << "the camera's own field of view becomes the angle kept";
    Steps(1);
    EXPECT_NEAR(SeenAcross(), 50, 1e-3f);

    fixator->HorizontalFOV = 20;
    // The camera is already set this time, so Reset must not overwrite the 20 with the camera's
    // current value.
    fixator->Reset();
    EXPECT_FLOAT_EQ(fixator->HorizontalFOV, 20) << "a fixator that has its camera keeps its tuning";
}

} // namespace
