/*
 * Steps an orbit camera through frames of fixed length and compares its position, facing and
 * angles with values worked out by hand or by GoalBehind. A test places the target first and then
 * creates the camera, since Camera copies the current target and pivot into it. Long runs of 15
 * simulated seconds check where the camera settles, and runs of a few frames check the spring's
 * motion. The pivot belongs to the fixture and stays at the origin unless a test moves it, while
 * the target is replaced by each PlaceTarget.
 */
#include "game/camera/ThirdPersonOrbitCamera.h"

#include "CameraTestWorld.h"
#include "core/utils/RealVelocityCalculator.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/camera/UniversalCameraFollowTarget.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;
using Engine::Testing::Near;
namespace Math = Engine::Math;

namespace {

class ThirdPersonOrbitCameraTest : public Testing::CameraTestWorld {
protected:
    ThirdPersonOrbitCameraTest() { pivot = &world.CreateGameObject("LookPivot"); }

    // The followed object, measuring its own velocity from where it is created (a target moved
    // after that would be measured as moving in its first frame).
    void PlaceTarget(Vector3 position, Vector3 velocity = Vector3(0.0f)) {
        // Replaces the earlier target at once, so loops can call this for each case. A camera made
        // before still refers to the old target, so create the camera afterwards.
        if (target)
            world.DestroyImmediate(target->GetGameObject());
        Engine::GameObject& go = world.CreateGameObject("Target");
        go.GetTransform().SetPosition(position);
        go.AddComponent<Tovarin::Core::RealVelocityCalculator>();
        target = &go.AddComponent<UniversalCameraFollowTarget>();
        if (velocity != Vector3(0.0f))
            go.AddComponent<Testing::ConstantMover>().Velocity = velocity;
    }

    // `view` is the body of the Data object in JSON; members left out keep their defaults. The
    // counter gives each settings asset its own name (View0, View1 and so on), so a later case
    // can't pick up an earlier case's values.
    ThirdPersonOrbitCamera& Camera(const std::string& view, Vector3 position) {
        const ThirdPersonCameraSettings& settings = AddNormalView("View" + std::to_string(views++), view);
        return AddOrbitCamera(position, [&](ThirdPersonOrbitCamera& orbit) {
            orbit.FollowTarget = target;
            orbit.LookPivot = pivot;
            orbit.CamSettings = &settings;
        });
    }
    // Keeps the pivot `ahead` of the target, so that the direction from the target to the pivot
    // never changes however the target runs.
    void PivotAhead(Vector3 ahead) {
        // Parent first, then local position: the position is meant relative to the target.
        pivot->GetTransform().SetParent(&target->GetTransform(), false);
        pivot->GetTransform().SetLocalPosition(ahead);
    }

    // Null until the first PlaceTarget.
    UniversalCameraFollowTarget* target = nullptr;
    Engine::GameObject* pivot = nullptr;
    int views = 0;
};

TEST_F(ThirdPersonOrbitCameraTest, SettlesBehindAndAboveAStandingTargetLookingAtThePivot) {
    PlaceTarget({0, 0, -7.5f});
    ThirdPersonOrbitCamera& orbit = Camera("", {4, 1, -20});
    EXPECT_FLOAT_EQ(orbit.Data.Distance, 6) << "the normal view's defaults on creation";
    EXPECT_FLOAT_EQ(orbit.Data.VertAngle, 40);
    // From the defaults: 6 * sin(40) = 3.857 up and 6 * cos(40) = 4.596 back. Offset is not part
    // of either number.
    EXPECT_NEAR(orbit.TargetHeightY(), 3.8567257f, 1e-5f);
    EXPECT_NEAR(orbit.TargetDistXZ(), 4.5962667f, 1e-5f);

    Frames(15 * 60);
    const Engine::Transform& t = orbit.GetTransform();
    // The default offset lowers the goal by 1, giving about (0, 2.857, -12.096).
    EXPECT_TRUE(Near(t.Position(), GoalBehind({0, 0, -7.5f}, 6, 40, {0, -1, 0}), 1e-4f));
    EXPECT_TRUE(Near(t.Forward(), Math::Normalize(Vector3(0) - t.Position()), 1e-4f));
}

TEST_F(ThirdPersonOrbitCameraTest,
       MovesWithTheEnginesCriticallyDampedSpringAndKeepsItsSpeedAcrossAViewChange) {
    const Vector3 goal = GoalBehind({0, 0, -5}, 6, 40, {0, -1, 0});
    PlaceTarget({0, 0, -5});
    // Starts 10 units from the goal along x alone, so the x travelled shows the spring's progress
    // directly.
    ThirdPersonOrbitCamera& orbit = Camera(R"("PositionSmoothTime": 1)", goal - Vector3(10, 0, 0));
    const float start = goal.x - 10;
    auto travelled = [&] { return orbit.GetTransform().Position().x - start; };

    Frames(1, 0.02f);
    EXPECT_NEAR(travelled(), 0.00752258f, 1e-5f);
    Frames(1, 0.02f);
    EXPECT_NEAR(travelled(), 0.02980995f, 1e-5f);
    Frames(48, 0.02f);
    // Frame 50, one second in. The exact spring from rest gives 10 * (1 - 3 / e^2) = 5.940 here;
    // the expected number is slightly lower because the motion is advanced in steps of 0.02, so it
    // holds for this frame length only.
    EXPECT_NEAR(travelled(), 5.9345083f, 1e-4f);
    // Takes x out of both points, so that only y and z are compared: neither may drift on the way.
    EXPECT_TRUE(Near(orbit.GetTransform().Position() - Vector3(orbit.GetTransform().Position().x, 0, 0),
                     goal - Vector3(goal.x, 0, 0), 1e-4f))
        << "straight towards the goal";

    // A new view moves the goal by metres; the camera's speed carries over, so the next step is
    // as long as the last one give or take the spring's pull over one frame.
    const Vector3 before = orbit.GetTransform().Position();
    Frames(1, 0.02f);
    const float lastStep = Math::Distance(orbit.GetTransform().Position(), before);
    // Changed on the camera, not in the settings asset: the goal moves 3 units, yet the next step
    // may differ from the last by only 0.01.
    orbit.Data.Distance = 9;
    const Vector3 changedAt = orbit.GetTransform().Position();
    Frames(1, 0.02f);
    EXPECT_NEAR(Math::Distance(orbit.GetTransform().Position(), changedAt), lastStep, 0.01f);
    Frames(15 * 50, 0.02f);
    EXPECT_TRUE(Near(orbit.GetTransform().Position(), GoalBehind({0, 0, -5}, 9, 40, {0, -1, 0}), 1e-3f));
}

TEST_F(ThirdPersonOrbitCameraTest, TheHorizontalAngleIsDampedAndTurnsTheViewAfterItFacesThePivot) {
    // With no elevation and no offset, camera, target and pivot lie on one line along +Z. Facing
    // the pivot is then no turn at all, and what rotation remains is the horizontal angle.
    const Vector3 goal = GoalBehind({0, 0, -5}, 6, 0, {0, 0, 0});
    PlaceTarget({0, 0, -5});
    ThirdPersonOrbitCamera& orbit = Camera(R"("VertAngle": 0, "Offset": [0, 0, 0], "HorAngle": 90,
                                              "HorAngleSmoothTime": 1)",
                                           goal);
    Frames(1, 0.02f);
    // The same spring as in the position test, over 90 degrees in place of 10 units, hence nine
    // times its numbers: 0.068 after one frame and 53.41 after one second.
    EXPECT_NEAR(orbit.LocalHorAngle, 9 * 0.00752258f, 1e-4f);
    Frames(49, 0.02f);
    EXPECT_NEAR(orbit.LocalHorAngle, 9 * 5.9345083f, 1e-3f);

    Frames(15 * 50, 0.02f);
    EXPECT_NEAR(orbit.LocalHorAngle, 90, 1e-3f);
    const Engine::Transform& t = orbit.GetTransform();
    EXPECT_TRUE(Near(t.Forward(), {1, 0, 0}, 1e-4f)) << "a quarter turn to the right of the pivot";
    EXPECT_TRUE(Near(t.Position(), goal, 1e-4f)) << "the turn does not move the camera";
}

TEST_F(ThirdPersonOrbitCameraTest, PredictionMakesTheCameraKeepUpWithARunningTarget) {
    struct Case {
        float ExtrapolateTime, Lag;
    };
    // A critically damped spring trails a steady run by the speed times the smooth time; looking
    // ahead by that time takes the lag away.
    for (const Case c : {Case{0.5f, 0}, Case{0, 1.5f}}) {
        SCOPED_TRACE(c.ExtrapolateTime);
        // Frees the pivot from the previous pass's target before PlaceTarget destroys that target.
        pivot->GetTransform().SetParent(nullptr);
        PlaceTarget({0, 0, 0}, {3, 0, 0});
        PivotAhead({0, 0, 10});
        ThirdPersonOrbitCamera& orbit =
            Camera(R"("PositionSmoothTime": 0.5, "ExtrapolateTime": )" + std::to_string(c.ExtrapolateTime),
                   GoalBehind({0, 0, 0}, 6, 40, {0, -1, 0}));
        // Five seconds are ten smooth times, enough for the lag to become steady.
        Frames(5 * 60);
        const float lag = target->GetTransform().Position().x - orbit.GetTransform().Position().x;
        EXPECT_NEAR(lag, c.Lag, 0.05f);
        world.DestroyImmediate(orbit.GetGameObject());
    }
}

TEST_F(ThirdPersonOrbitCameraTest, PredictionCountsAcrossTheScreenAndUpFullyButAlongTheViewByHalf) {
    struct Case {
        float Yaw; // of the camera, which stands still
        Vector3 Velocity;
        // Appended to the JSON after another member, so it brings its own leading comma; empty
        // keeps the default factor.
        std::string Factor;
        Vector3 Expected;
    };
    // Speed 4 over 0.5 seconds gives 2, halved to 1 along the view. At yaw 90 the view runs along
    // world x, so x is halved and z counts fully. The last case sets the sideways factor to 0,
    // leaving only z.
    const Case cases[] = {
        {0, {4, 0, 0}, "", {2, 0, 0}},  {0, {0, 4, 0}, "", {0, 2, 0}},
        {0, {0, 0, 4}, "", {0, 0, 1}},  {90, {4, 0, 0}, "", {1, 0, 0}}, // world x is this camera's view
        {90, {0, 0, 4}, "", {0, 0, 2}}, {0, {4, 0, 4}, R"(, "ExtrapolationFactor": [0, 1, 0.5])", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Factor + " yaw " + std::to_string(c.Yaw));
        PlaceTarget({0, 0, 0}, c.Velocity);
        ThirdPersonOrbitCamera& orbit = Camera(R"("ExtrapolateTime": 0.5)" + c.Factor, {0, 0, -6});
        orbit.GetTransform().SetRotation(Math::Euler(0, c.Yaw, 0));
        // Keeps the yaw just set; a moving camera would turn to face the pivot and change which
        // axis is halved.
        orbit.StopMovement();
        // The velocity is measured from the target's movement, so it needs frames to pass even
        // though the camera stands.
        Frames(2);
        EXPECT_TRUE(Near(orbit.GetExtrapolation(), c.Expected, 1e-4f));
        world.DestroyImmediate(orbit.GetGameObject());
    }
}

TEST_F(ThirdPersonOrbitCameraTest, FreezesWhileStoppedOrWithoutATargetOrAPivot) {
    PlaceTarget({0, 0, -5});
    // Away from its goal and with an angle still to reach, so position, rotation and angle would
    // all change if the camera weren't frozen.
    ThirdPersonOrbitCamera& orbit = Camera(R"("HorAngle": 30)", {3, 3, -20});
    const Engine::Transform& t = orbit.GetTransform();
    auto expectFrozen = [&](const char* why) {
        const Vector3 position = t.Position();
        const Engine::Quaternion rotation = t.Rotation();
        const float angle = orbit.LocalHorAngle;
        Frames(30);
        EXPECT_TRUE(Near(t.Position(), position)) << why;
        EXPECT_TRUE(Near(t.Rotation(), rotation)) << why;
        EXPECT_FLOAT_EQ(orbit.LocalHorAngle, angle) << why;
    };

    orbit.StopMovement();
    expectFrozen("stopped");
    orbit.StartMovement();
    Frames(1);
    EXPECT_GT(orbit.LocalHorAngle, 0) << "started again";

    orbit.LookPivot = nullptr;
    expectFrozen("no look pivot");
    // Given back first, so that the lost target is the only reason left to freeze. FollowTarget is
    // not cleared: the camera has to notice the destroyed object itself.
    orbit.LookPivot = pivot;
    world.DestroyImmediate(target->GetGameObject());
    expectFrozen("the target is gone");
}

TEST_F(ThirdPersonOrbitCameraTest, WithoutSettingsAtCreationItSaysSoAndStaysWhereItIs) {
    PlaceTarget({0, 0, -5});
    Engine::LogCapture log;
    // Bypasses Camera(), which would fill in CamSettings. Target and pivot are set, so the missing
    // settings alone keep the camera still.
    ThirdPersonOrbitCamera& orbit = AddOrbitCamera({1, 2, 3}, [&](ThirdPersonOrbitCamera& o) {
        o.FollowTarget = target;
        o.LookPivot = pivot;
    });
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "[ThirdPersonOrbitCamera] on 'Main Camera' has no CamSettings"));
    Frames(10);
    EXPECT_TRUE(Near(orbit.GetTransform().Position(), {1, 2, 3}));
}

TEST_F(ThirdPersonOrbitCameraTest, GoalEdgeCases) {
    struct Case {
        const char* What;
        Vector3 Target, Pivot;
        std::string View;
        Vector3 Goal;
    };
    // At 90 degrees the horizontal part is 6 * cos(90) = 0, so the goal is 6 straight up. In the
    // last case 6 back from z = -4 is -10, and the offset (1, 2, 3) makes it (1, 2, -7).
    const Case cases[] = {
        {"at a vertical angle of 90 straight above the object",
         {2, 0, -5},
         {0, 0, 0},
         R"("VertAngle": 90, "Offset": [0, 0, 0])",
         {2, 6, -5}},
        // dir = (0, 0.6, 0.8): the goal drops by 0.6 of the horizontal distance of 5.
        {"a pivot above the object lowers the goal",
         {0, 0, -4},
         {0, 3, 0},
         R"("Distance": 5, "VertAngle": 0, "Offset": [0, 0, 0])",
         {0, -3, -8}},
        {"the offset is in world axes",
         {0, 0, -4},
         {0, 0, 0},
         R"("VertAngle": 0, "Offset": [1, 2, 3])",
         {1, 2, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PlaceTarget(c.Target);
        pivot->GetTransform().SetPosition(c.Pivot);
        // Starts near the target instead of at the goal, so the camera has to travel there.
        ThirdPersonOrbitCamera& orbit = Camera(c.View, c.Target + Vector3(0, 1, -1));
        Frames(15 * 60);
        EXPECT_TRUE(Near(orbit.GetTransform().Position(), c.Goal, 1e-3f));
        world.DestroyImmediate(orbit.GetGameObject());
    }
}

TEST_F(ThirdPersonOrbitCameraTest, TheLocalOffsetIsInTheCamerasOwnAxes) {
    PlaceTarget({0, 0, -5});
    ThirdPersonOrbitCamera& orbit = Camera("", GoalBehind({0, 0, -5}, 6, 40, {0, -1, 0}));
    orbit.LocalOffset = {1.5f, 0.5f, 0}; // over the right shoulder
    Frames(15 * 60);
    const Engine::Transform& t = orbit.GetTransform();
    // The local part follows the camera's axes and the settings' Offset stays in world axes; the
    // two are added.
    EXPECT_TRUE(Near(orbit.GetOffset(), t.Right() * 1.5f + t.Up() * 0.5f + Vector3(0, -1, 0), 1e-5f));
    EXPECT_TRUE(Near(t.Position() - GoalBehind({0, 0, -5}, 6, 40, {0, -1, 0}),
                     t.Right() * 1.5f + t.Up() * 0.5f, 1e-3f));
    // Moving right also turns the camera back towards the pivot, by roughly 9 degrees at this
    // distance, so x ends slightly below the full 1.5.
    EXPECT_GT(t.Position().x, 1.4f);
    EXPECT_LT(Math::Angle(t.Right(), {1, 0, 0}), 20) << "still facing the pivot, from a little to the right";
}

} // namespace
