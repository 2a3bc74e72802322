/*
 * Drives a mover by hand, calling Update with chosen time steps and reading the host's position,
 * the speed and the count of finish calls. Most tests run in a bare world with a host at the
 * origin and a target on the z axis, and cover the two modes, arrival and the ways a follow can
 * end. The last one loads a mover from scene data instead, to show that unnamed fields keep their
 * defaults.
 */
#include "game/flow/FollowSmoothMover.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class FollowSmoothMoverTest : public testing::Test {
protected:
    // Far enough that no test which keeps this position arrives: the longest run covers only about
    // 430 of the 1000.
    FollowSmoothMoverTest() { target.SetPosition({0, 0, 1000}); }

    void StartFollow() {
        mover.Follow(host, target, [this] { ++finishCalls; });
    }

    Engine::World world;
    Engine::Transform& host = world.CreateGameObject("Pickup").GetTransform();
    Engine::Transform& target = world.CreateGameObject("Player").GetTransform();
    FollowSmoothMover mover;
    int finishCalls = 0;
};

TEST_F(FollowSmoothMoverTest, FollowStartsFromRest) {
    EXPECT_FALSE(mover.IsMoving());
    StartFollow();
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(mover.Host(), &host);
    EXPECT_EQ(mover.Target(), &target);
    mover.Update(1.0f);
    EXPECT_GT(mover.CurrentSpeed(), 0);
    StartFollow();
    EXPECT_EQ(mover.CurrentSpeed(), 0);
}

TEST_F(FollowSmoothMoverTest, AccelerationGains5PerTenthOfASecondUpToTheLimitAfter4Seconds) {
    StartFollow();
    // The speed grows before the host moves: 50 · 0.1 = 5, and then 5 · 0.1 = 0.5 of way in the
    // same step. Moving first would leave the host at 0.
    mover.Update(0.1f);
    EXPECT_FLOAT_EQ(mover.CurrentSpeed(), 5);
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 0.5f)));

    // Step n moves the host by 0.5 · n, and 1 + 2 + … + 40 = 820, which gives 410. Repeated float
    // additions leave a small error, hence the tolerances.
    for (int step = 2; step <= 40; ++step)
        mover.Update(0.1f);
    EXPECT_NEAR(mover.CurrentSpeed(), 200, 1e-3f);
    EXPECT_NEAR(host.Position().z, 410, 1e-2f) << "0.5 · (1 + 2 + … + 40)";
    mover.Update(0.1f);
    EXPECT_EQ(mover.CurrentSpeed(), 200) << "held at MaxSpeed";
    EXPECT_EQ(finishCalls, 0);
}

TEST_F(FollowSmoothMoverTest, AccelerationStopsAtTheTargetAndFinishesOnTheNextStep) {
    target.SetPosition({0, 0, 1});
    // The speed after one step is 100, enough for 10 units of way, while the target is 1 away; the
    // step has to be cut to the remaining distance.
    mover.Acceleration = 1000;
    StartFollow();
    mover.Update(0.1f);
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 1))) << "no overshoot";
    EXPECT_EQ(finishCalls, 0);
    // Arrival is tested before any motion in an update, so the step that lands on the target does
    // not report it yet.
    mover.Update(0.1f);
    EXPECT_EQ(finishCalls, 1);
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(FollowSmoothMoverTest, LerpCoversItsFractionOfTheRemainingWay) {
    mover.Smooth = SmoothType::Lerp;
    target.SetPosition({0, 0, 10});
    StartFollow();
    // The fraction is LerpSpeed times the step, 10 · 0.05 = 0.5 with the default speed. The second
    // step halves the remaining 5 to reach 7.5, and a whole second would give 10, which is cut to
    // 1.
    mover.Update(0.05f);
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 5), 1e-5f));
    mover.Update(0.05f);
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 7.5f), 1e-5f));
    mover.Update(1.0f);
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 10))) << "the fraction is clamped to the whole way";
    EXPECT_EQ(mover.CurrentSpeed(), 0) << "the speed belongs to the other mode";
}

TEST_F(FollowSmoothMoverTest, StartingWithinReachFinishesAtOnceWithoutMoving) {
    // The distance is √(0.04 + 0.01) ≈ 0.224, just under the default reach of 0.25.
    target.SetPosition({0.2f, 0, 0.1f});
    host.SetPosition({0, 0, 0});
    bool wasMovingInCallback = false;
    mover.Follow(host, target, [&] {
        ++finishCalls;
        wasMovingInCallback = mover.IsMoving();
    });
    mover.Update(0.1f);
    EXPECT_EQ(finishCalls, 1);
    EXPECT_TRUE(wasMovingInCallback) << "the callback runs before the follow ends";
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 0)));
    mover.Update(0.1f);
    EXPECT_EQ(finishCalls, 1);
}

TEST_F(FollowSmoothMoverTest, ExactlyAtReachDistanceCountsAsArrived) {
    target.SetPosition({0, 0, 0.25f});
    StartFollow();
    mover.Update(0.1f);
    EXPECT_EQ(finishCalls, 1);
}

TEST_F(FollowSmoothMoverTest, ArrivalWithoutCallbackOnlyStops) {
    target.SetPosition({0, 0, 0.1f});
    mover.Follow(host, target, nullptr);
    EXPECT_NO_THROW(mover.Update(0.1f));
    EXPECT_FALSE(mover.IsMoving());
}

TEST_F(FollowSmoothMoverTest, RemovedTargetHaltsSilently) {
    StartFollow();
    mover.Update(0.1f);
    const Vector3 reached = host.Position();
    world.DestroyImmediate(target.GetGameObject());
    for (int i = 0; i < 3; ++i)
        mover.Update(0.1f);
    EXPECT_TRUE(Near(host.Position(), reached));
    EXPECT_EQ(finishCalls, 0);
}

TEST_F(FollowSmoothMoverTest, StoppedOrNeverStartedFollowDoesNothing) {
    mover.Update(0.1f);
    StartFollow();
    mover.Stop();
    mover.Update(0.1f);
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_TRUE(Near(host.Position(), Vector3(0, 0, 0)));
}

TEST_F(FollowSmoothMoverTest, UnknownModeIsOutOfRange) {
    // The mode is checked only when a step needs it: Follow accepts the value and Update throws.
    mover.Smooth = static_cast<SmoothType>(7);
    StartFollow();
    EXPECT_THROW(mover.Update(0.1f), std::out_of_range);
}

// The mover is embedded in a pickup's data; its mode is written by name.
class MoverHolder : public Engine::Behaviour {
public:
    FollowSmoothMover SmoothMover;
    static void Describe(Engine::RecordBuilder<MoverHolder>& t) {
        t.Field("SmoothMover", &MoverHolder::SmoothMover);
    }
};

class FollowSmoothMoverDataTest : public Engine::Testing::WorldFixture {};

TEST_F(FollowSmoothMoverDataTest, TemplateSetsTheModeByNameAndKeepsOtherDefaults) {
    Engine::TypeRegistry::Global().RegisterComponent<MoverHolder>("MoverHolder");
    ASSERT_TRUE(
        assets.AddScene("Pickups", R"({"objects": [{"name": "Ammo", "components": [{"type": "MoverHolder",
        "fields": {"SmoothMover": {"Smooth": "Lerp", "LerpSpeed": 4, "ReachDist": 0.5}}}]}]})"));
    Engine::LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Pickups"));
    // The message is streamed only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    const MoverHolder* holder = world.FindObjectOfType<MoverHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->SmoothMover.Smooth, SmoothType::Lerp);
    EXPECT_FLOAT_EQ(holder->SmoothMover.LerpSpeed, 4);
    EXPECT_FLOAT_EQ(holder->SmoothMover.ReachDist, 0.5f);
    EXPECT_FLOAT_EQ(holder->SmoothMover.Acceleration, 50);
    EXPECT_FLOAT_EQ(holder->SmoothMover.MaxSpeed, 200);
}

} // namespace
