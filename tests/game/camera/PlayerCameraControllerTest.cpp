/*
 * Plays joystick presses, drags and releases on a stickman and checks after each step which view
 * sits in the orbit camera's LocalOffset and Data. The fixture builds boss, stickman, settings and
 * camera rig in that order, because each later part points at an earlier one. The helpers then
 * work on that shared state: RunAndRelease makes a run end in fire, and the Expect...View methods
 * compare the orbit camera with the settings assets. Most checks read the view data, which changes
 * at once, while one test follows the camera's position over many frames.
 */
#include "game/camera/PlayerCameraController.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/camera/PlayerCameraSettings.h"
#include "game/camera/StickmanCameraFollowTarget.h"
#include "game/camera/ThirdPersonCameraSettings.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/player/StickmanTestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Testing::Near;
namespace Math = Engine::Math;

namespace {

// A stickman on the joystick, firing at a boss with one sturdy part, and the level's camera rig:
// the orbit camera following the stickman's target, and the controller that swaps its views.
class PlayerCameraControllerTest : public StickmanTestWorld {
protected:
    // Touches start here, and drags are given as pixel offsets from this point, so only the offset
    // sets direction and length.
    static constexpr Vector2 Centre{400, 300};

    PlayerCameraControllerTest() {
        BeginBossWithParts();
        AddLonePart("Target", Vector3(0, 1, 0), 100000);
        StartBoss();
        StickmanOptions options;
        options.WithJoystick = true;
        MakeStickman(options);

        // The three views differ in every compared value (Distance 8, 4 and 4.5; VertAngle 35, 20
        // and 25; HorAngle 0, 12 and -12), so a wrong or half-copied view can't pass for the right
        // one. Keep them distinct when changing numbers.
        EXPECT_TRUE(assets.AddSettings("NormalView", R"({"type": "ThirdPersonCameraSettings",
            "fields": {"Data": {"Distance": 8, "VertAngle": 35, "HorAngle": 0}}})"));
        EXPECT_TRUE(assets.AddSettings("ShoulderViews", R"({"type": "PlayerCameraSettings", "fields": {
            "FireOffsetRight": [1.5, 0.5, 0], "FireOffsetLeft": [-1.5, 0.5, 0],
            "ShootRight": {"Distance": 4, "VertAngle": 20, "HorAngle": 12},
            "ShootLeft": {"Distance": 4.5, "VertAngle": 25, "HorAngle": -12}}})"));
        normalView = assets.Settings<ThirdPersonCameraSettings>("NormalView");
        shoulderViews = assets.Settings<PlayerCameraSettings>("ShoulderViews");

        Engine::GameObject& targetObject = world.CreateGameObject("CameraTarget", &stickman->GetTransform());
        followTarget = &targetObject.AddComponent<StickmanCameraFollowTarget>();
        followTarget->Stickman = stickman;
        Engine::GameObject& pivot = world.CreateGameObject("LookPivot");

        Engine::GameObject& cameraObject = world.CreateGameObject("Main Camera");
        // Inactive until all fields are set: the orbit camera takes its Data from CamSettings on
        // creation, so activating it earlier would leave it without a view.
        cameraObject.SetActive(false);
        cameraObject.GetTransform().SetPosition({0, 5, -16});
        orbit = &cameraObject.AddComponent<ThirdPersonOrbitCamera>();
        orbit->FollowTarget = followTarget;
        orbit->LookPivot = &pivot;
        orbit->CamSettings = normalView;
        controller = &cameraObject.AddComponent<PlayerCameraController>();
        controller->ThirdPersonCamera = orbit;
        controller->Player = stickman;
        controller->CameraSettings = shoulderViews;
        cameraObject.SetActive(true);
        // Past the main gun's first cooldown, so that a release fires.
        Frames(8, Frame);
    }

    // A drag from the centre by `dx` pixels held for `frames` frames after the threshold frame,
    // then the release, which stops the run and starts the fire. The fire starts only past the
    // main gun's cooldown, which a run of 5 frames outlasts.
    void RunAndRelease(float dx, int frames = 5) {
        Press(Centre);
        // The bound is inclusive: with frames = 5 there are six drags, the threshold frame and
        // then five frames of running.
        for (int i = 0; i <= frames; ++i)
            Drag(Centre + Vector2(dx, 0));
        Release(Centre + Vector2(dx, 0));
    }

    // Compares the values the camera aims for, not where it is, so it can be called right after an
    // input without waiting for the camera to settle. The trace names the step in a failure.
    void ExpectView(const Engine::Vector3& offset, const CameraData& data, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(Near(orbit->LocalOffset, offset));
        EXPECT_FLOAT_EQ(orbit->Data.Distance, data.Distance);
        EXPECT_FLOAT_EQ(orbit->Data.VertAngle, data.VertAngle);
        EXPECT_FLOAT_EQ(orbit->Data.HorAngle, data.HorAngle);
    }
    // The normal view has no offset of its own, so LocalOffset must be back at zero; leaving a
    // shoulder offset behind fails here.
    void ExpectNormalView(const char* what) { ExpectView(Vector3(0.0f), normalView->Data, what); }
    void ExpectRightView(const char* what) {
        ExpectView(shoulderViews->FireOffsetRight, shoulderViews->ShootRight, what);
    }
    void ExpectLeftView(const char* what) {
        ExpectView(shoulderViews->FireOffsetLeft, shoulderViews->ShootLeft, what);
    }

    // Borrowed pointers: the settings come from assets, the components from world, and the fixture
    // deletes none of them.
    const ThirdPersonCameraSettings* normalView = nullptr;
    const PlayerCameraSettings* shoulderViews = nullptr;
    StickmanCameraFollowTarget* followTarget = nullptr;
    ThirdPersonOrbitCamera* orbit = nullptr;
    PlayerCameraController* controller = nullptr;
};

TEST_F(PlayerCameraControllerTest, TheSideRuleCountsEverythingFromStraightUpToTheRightAsRight) {
    struct Case {
        Vector2 Dir;
        bool Right;
    };
    // Only the sign of x decides, and y is ignored: (0.01, -1) is right and (-0.01, 1) is left.
    // Zero x counts as right, also for the zero vector.
    const Case cases[] = {
        {{0, 0}, true},     {{1, 0}, true},      {{0.3f, 0}, true},  {{0, 1}, true},
        {{0, -1}, true},    {{0.01f, -1}, true}, {{-0.01f, 0}, false}, {{-1, 0}, false},
        {{-0.01f, 1}, false}, {{-1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir (" << c.Dir.x << ", " << c.Dir.y << ")");
        // The rule, the offset and the data are checked for the same direction, since a view
        // mixing one side's offset with the other side's angle would be wrong.
        EXPECT_EQ(PlayerCameraController::IsRightDirection(c.Dir), c.Right);
        const Vector3 offset = controller->GetOffsetByDirection(c.Dir);
        EXPECT_TRUE(Near(offset, c.Right ? shoulderViews->FireOffsetRight : shoulderViews->FireOffsetLeft));
        EXPECT_FLOAT_EQ(controller->GetDataByDirection(c.Dir).HorAngle, c.Right ? 12 : -12);
    }
}

TEST_F(PlayerCameraControllerTest, TheCameraStartsWithTheNormalView) {
    ExpectNormalView("before any input");
    EXPECT_FALSE(shooting->IsFiring);
}

TEST_F(PlayerCameraControllerTest, FiringBeforeEverRunningTakesTheRightHandView) {
    // The threshold frame of a drag to the left only stops the fire: the stickman never runs, so
    // the release fires with no run side at all.
    Press(Centre);
    Drag(Centre + Vector2(-120, 0));
    Release(Centre + Vector2(-120, 0));
    ASSERT_TRUE(shooting->IsFiring);
    // The drag pointed left, so only an empty move vector explains the right-hand view below: its
    // x is zero, and zero counts as right.
    EXPECT_TRUE(Math::Equal(movement->CurrentMoveVectorXZ(), Vector2(0.0f)));
    ExpectRightView("fired without a run");
}

TEST_F(PlayerCameraControllerTest, EachReleaseTakesTheViewOfTheSideLastRunToAndEachDragTheNormalView) {
    RunAndRelease(-120);
    ASSERT_TRUE(shooting->IsFiring);
    // The run is over, yet the move vector still points left after the release.
    EXPECT_LT(movement->CurrentMoveVectorXZ().x, 0);
    ExpectLeftView("released after running left");

    Press(Centre);
    Drag(Centre + Vector2(120, 0));
    EXPECT_FALSE(shooting->IsFiring);
    ExpectNormalView("the threshold frame of the next drag");
    // The threshold frame is already behind, so five more drags give the same run length as
    // RunAndRelease.
    for (int i = 0; i < 5; ++i)
        Drag(Centre + Vector2(120, 0));
    ExpectNormalView("running right");
    Release(Centre + Vector2(120, 0));
    ASSERT_TRUE(shooting->IsFiring);
    ExpectRightView("released after running right");

    // Straight up the screen: the joystick's horizontal part is zero, and zero is the right.
    RunAndRelease(-120);
    // Going left first matters: otherwise the right-hand view expected below could be a leftover
    // from the previous release.
    ExpectLeftView("left again");
    Press(Centre);
    for (int i = 0; i < 6; ++i)
        Drag(Centre + Vector2(0, 150));
    Release(Centre + Vector2(0, 150));
    ExpectRightView("released after a vertical drag");
}

TEST_F(PlayerCameraControllerTest, TheViewChangeIsInstantInTheDataAndSmoothOnScreen) {
    Frames(15 * 16, Frame);
    const Vector3 settled = orbit->GetTransform().Position();
    // A longer run than the default, so that the two resting spots of the camera lie clearly
    // apart.
    RunAndRelease(-120, 12);
    Frames(15 * 16, Frame);
    const Vector3 normalSpot = orbit->GetTransform().Position();
    ASSERT_FALSE(Near(settled, normalSpot, 0.01f)) << "the short run moved the stickman";

    RunAndRelease(120);
    ExpectRightView("firing");
    // The shooting view is half the distance: the camera closes in over many frames, never by a
    // jump.
    Vector3 last = orbit->GetTransform().Position();
    // The largest move within a single frame; an average would hide one jump among 30 small steps.
    float longestStep = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1, Frame);
        longestStep = std::max(longestStep, Math::Distance(orbit->GetTransform().Position(), last));
        last = orbit->GetTransform().Position();
    }
    // The two limits work together: the first rejects a jump, the second a camera that barely
    // moved.
    EXPECT_LT(longestStep, 0.5f);
    EXPECT_GT(Math::Distance(last, normalSpot), 1.0f) << "on its way to the shoulder view";
}

TEST_F(PlayerCameraControllerTest, DeathWhileFiringLeavesTheNormalView) {
    RunAndRelease(-120);
    ExpectLeftView("firing");
    // No drag, release or frame follows, so the normal view must come from the death itself ending
    // the fire.
    stickman->Death();
    EXPECT_FALSE(shooting->IsFiring);
    ExpectNormalView("dead");
}

TEST_F(PlayerCameraControllerTest, TheStickmansTargetLeadsTheRunAndPredictsNothingWhileItStands) {
    EXPECT_TRUE(Near(followTarget->Position(), stickman->GetTransform().Position()));
    EXPECT_TRUE(Near(followTarget->PredictionOffset(0.5f), Vector3(0.0f))) << "standing";

    Press(Centre);
    for (int i = 0; i < 6; ++i)
        Drag(Centre + Vector2(200, 0));
    // Six drags have brought the stickman past the threshold and into the run; the seventh is
    // measured to get its real direction.
    const Vector3 before = stickman->GetTransform().Position();
    Drag(Centre + Vector2(200, 0));
    const Vector3 step = stickman->GetTransform().Position() - before;
    const Vector3 predicted = followTarget->PredictionOffset(0.5f);
    EXPECT_FLOAT_EQ(predicted.y, 0);
    EXPECT_NEAR(Math::Magnitude(predicted), RunSpeed * 0.5f, 0.05f) << "the run clip's root motion";
    // The dot product of two unit vectors is the cosine of their angle, so 0.95 allows about 18
    // degrees. The step's y is dropped because the prediction is flat.
    EXPECT_GT(Math::Dot(Math::Normalize(predicted), Math::Normalize(Vector3(step.x, 0, step.z))), 0.95f)
        << "along the run";
    EXPECT_TRUE(Near(followTarget->Position(), stickman->GetTransform().Position()));

    Release(Centre + Vector2(200, 0));
    Frames(2, Frame);
    EXPECT_TRUE(Near(followTarget->PredictionOffset(0.5f), Vector3(0.0f))) << "standing again";
}

TEST_F(PlayerCameraControllerTest, WithoutAPlayerItWarnsAndACallStillFollowsTheSideRule) {
    Engine::LogCapture log;
    Engine::GameObject& other = world.CreateGameObject("Other Camera");
    PlayerCameraController& lone = other.AddComponent<PlayerCameraController>();
    // Shares the fixture's orbit camera, because ExpectView reads that one. The joystick isn't
    // touched here, so the fixture's own controller gets no new fire or run to react to.
    lone.ThirdPersonCamera = orbit;
    lone.CameraSettings = shoulderViews;
    Frames(2, Frame);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[PlayerCameraController] on 'Other Camera'"));
    lone.ShootModuleOnStartFiring(); // no player: the run side counts as right
    ExpectRightView("a direct call still applies the rule");
    lone.ShootModuleOnStopFiring();
    ExpectNormalView("and back");
}

} // namespace
