/*
 * Drives the stickman with a scripted pointer and checks how drags become movement on a ring
 * around the arena centre. A drag past the threshold first stops the fire, then sets a move
 * vector; the run clip's root motion carries the stickman, the ring clamps its place and
 * UpdateRotation turns it. Releasing stops the run, keeps the last vector and starts the fire
 * again. The second fixture checks the animation wrapper, including what it answers without an
 * animator. Most distances and angles follow from a start at z = -8 facing +Z and a frame of a
 * sixteenth of a second.
 */
#include "game/player/StickmanMovement.h"

#include "core/Listener.h"
#include "engine/object/Transform.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/FightScene.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanJoystickController.h"
#include "tests/game/player/StickmanTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector2;
using Engine::Vector3;
using Tovarin::Core::Listener;

namespace {

// The stickman on the ring (radius 8 of a 5 to 10 ring, at the bottom, facing the centre), its
// joystick on a scripted pointer, and a boss with one far part to fire at.
class StickmanMovementTest : public StickmanTestWorld {
protected:
    void SetUp() override {
        Engine::GameObject& arena = world.CreateGameObject("Arena");
        zone = &world.CreateGameObject("MoveZone", &arena.GetTransform()).AddComponent<ConcentricMoveZone>();
        // The movement finds the ring through the current fight scene. Clearing
        // SignalBus::FightScene, as a later test does, lifts the clamp.
        arena.AddComponent<FightScene>().PlayerMoveZone = zone;
        BeginBossWithParts();
        AddLonePart("Target", Vector3(0, 1, 0), 100000);
        StartBoss();
        StickmanOptions options;
        options.WithJoystick = true;
        MakeStickman(options);
        // The name is captured by value, because the listener outlives this call and its
        // parameter.
        auto note = [this](Tovarin::Core::GameSignal<>& signal, std::string name) {
            signal.AddListener(Listener<>::Function(this, &signal, [this, name] { events.push_back(name); }));
        };
        note(shooting->OnStartFiring, "StartFiring");
        note(shooting->OnStopFiring, "StopFiring");
        Frames(8, Frame); // past the main gun's first cooldown
    }

    Vector3 Position() const { return stickman->GetTransform().Position(); }
    Vector3 Forward() const { return stickman->GetTransform().Forward(); }
    // Measured on the ground plane, so height does not count towards the ring's limits.
    float Radius() const { return std::hypot(Position().x, Position().z); }
    // The angle between the stickman's forward and the direction to the arena centre.
    float AngleFromCentre() const { return Engine::Math::Angle(Forward(), -Position() * Vector3(1, 0, 1)); }

    ConcentricMoveZone* zone = nullptr;
    std::vector<std::string> events;
};

TEST_F(StickmanMovementTest, ATapBelowTheThresholdNeitherMovesNorFires) {
    // The pointer moves by (3, 1), about 3.2 pixels, which stays under the drag threshold. The
    // release therefore ends no drag and starts no fire.
    Press({300, 300});
    Drag({303, 301});
    Release({303, 301});
    Frames(10, Frame);
    EXPECT_FALSE(movement->IsMoving());
    EXPECT_TRUE(events.empty());
    EXPECT_NEAR(Position().z, -8, 1e-5f);
}

TEST_F(StickmanMovementTest, TheFirstDragFrameOnlyStopsTheFireAndTheRunBeginsWithTheNext) {
    // The fire has to be running first, otherwise the drag would have nothing to stop and no
    // StopFiring event would show.
    shooting->StartFiring();
    ASSERT_TRUE(shooting->IsFiring);
    events.clear();

    Press({300, 300});
    Drag({400, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"StopFiring"}));
    EXPECT_FALSE(movement->IsMoving()) << "the threshold frame raises no drag event";
    // The pointer has not moved since the last frame. Holding it past the threshold is enough to
    // raise the drag event.
    Drag({400, 300});
    EXPECT_TRUE(movement->IsMoving());
    EXPECT_EQ(movement->CurrentMoveVectorXZ(), Vector2(0.5f, 0)) << "100 of 200 pixels, the vertical dropped";
    EXPECT_TRUE(playerAnimation->IsRunning());
}

TEST_F(StickmanMovementTest, ADragToTheRightRunsAQuarterTurnRightOfTheCentreOnTheRunsRootMotion) {
    Press({300, 300});
    Drag({500, 340});
    const double start = Engine::Time::GameTime();
    const Vector3 from = Position();
    // The drag above was the threshold frame, so the run begins here. Sixteen frames make one
    // second.
    for (int i = 0; i < 16; ++i)
        Drag({500, 340});
    // The centre is straight ahead (+Z) at the start; a quarter turn to the right is +X.
    EXPECT_GT(Position().x, from.x + 2) << "it ran to its right";
    // The wide tolerance is needed because the run bends round the centre and the facing follows
    // it gradually.
    EXPECT_NEAR(Engine::Math::Angle(Forward(), Vector3(1, 0, 0)), 0, 40) << "it faces along its run";
    const float covered = Engine::Math::Magnitude((Position() - from) * Vector3(1, 0, 1));
    const float elapsed = static_cast<float>(Engine::Time::GameTime() - start);
    // The covered distance is the straight line between two points of a curved path, so it falls a
    // little short of the way run. Two frames' worth of tolerance takes up that difference.
    EXPECT_NEAR(covered, RunSpeed * elapsed, RunSpeed * 2 * Frame) << "the run clip's speed, nothing else";
    EXPECT_NEAR(Position().y, 0, 1e-5f);
    EXPECT_GE(Radius(), 5 - 1e-4f);
    EXPECT_LE(Radius(), 10 + 1e-4f);
    EXPECT_EQ(movement->MoveVelocity(), animator->DeltaPosition() / Frame);
    EXPECT_NEAR(Engine::Math::Magnitude(movement->MoveVelocity()), RunSpeed, 1e-3f);
}

TEST_F(StickmanMovementTest, ADragToTheLeftRunsToTheLeftAndALongRunStaysOnTheRing) {
    Press({300, 300});
    // 200 frames are 12.5 seconds of running. The radius is checked in each of them, since a check
    // at the end alone would miss a step that left the ring and came back.
    for (int i = 0; i < 200; ++i) {
        Drag({100, 300});
        ASSERT_GE(Radius(), 5 - 1e-4f);
        ASSERT_LE(Radius(), 10 + 1e-4f);
    }
    EXPECT_LT(movement->CurrentMoveVectorXZ().x, 0);
    EXPECT_NEAR(Engine::Math::Angle(Forward(), -Position() * Vector3(1, 0, 1)), 90, 30)
        << "it circles the centre, which stays on its right";
    // Up crossed with forward gives the right-hand direction here. With the stickman at (0, 0, -8)
    // running towards -X, that is +Z, and its product with the direction to the centre is
    // positive.
    EXPECT_GT(Engine::Math::Dot(Engine::Math::Cross(Vector3(0, 1, 0), Forward()), -Position()), 0)
        << "the centre lies to the right of a stickman running to its left";
}

TEST_F(StickmanMovementTest, AVerticalDragRunsTowardsTheCentreUntilTheRingStopsIt) {
    Press({300, 300});
    for (int i = 0; i < 60; ++i)
        Drag({300, 500});
    EXPECT_TRUE(movement->IsMoving());
    // The vector is zero although the stickman runs, because only the sideways part of a drag is
    // kept. Whether it runs must be read from IsMoving, not from the vector.
    EXPECT_EQ(movement->CurrentMoveVectorXZ(), Vector2(0, 0));
    EXPECT_LT(AngleFromCentre(), 1);
    // From radius 8 it has 3 units to go. The clamp then holds it at 5 while the run continues.
    EXPECT_NEAR(Radius(), 5, 1e-3f) << "the inner edge of the ring";
    EXPECT_NEAR(Position().x, 0, 1e-3f);
}

// A drag held round the ring at several frame rates: the run covers the clip's distance per
// second at each, and its start lags by no more than the frame that begins it.
TEST_F(StickmanMovementTest, TheRunCoversTheSameDistancePerSecondAtEveryFrameRate) {
    for (const float fps : {10.0f, 30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(fps)) + " fps");
        const float dt = 1 / fps;
        // Each rate starts from the same place, and the release at the end of the loop body lets
        // the next press begin a new drag.
        stickman->GetTransform().SetPosition({0, 0, -8});
        // The pointer is driven directly because Press and Drag take no frame length, and this
        // test needs its own.
        pointer.Down({300, 300}), Frames(1, dt);
        pointer.Move({500, 300}), Frames(1, dt); // the drag's first frame: the run is asked for
        float covered = 0;
        Vector3 last = Position();
        auto runFor = [&](float seconds) {
            // The small margin keeps rounding from adding a frame. At 10 fps half a second is five
            // frames, and a sum just under 0.5 would otherwise run a sixth.
            const double until = Engine::Time::GameTimeAsDouble() + seconds - 1e-4;
            while (Engine::Time::GameTimeAsDouble() < until) {
                pointer.Move({500, 300}), Frames(1, dt);
                // Summed frame by frame, because the path follows the ring and the distance from
                // start to end would be too short.
                covered += Engine::Math::Magnitude((Position() - last) * Vector3(1, 0, 1));
                last = Position();
            }
        };
        const double start = Engine::Time::GameTimeAsDouble();
        runFor(0.5f);
        const float started = covered;
        const float elapsed = static_cast<float>(Engine::Time::GameTimeAsDouble() - start);
        EXPECT_LE(started, RunSpeed * elapsed + 1e-3f);
        // At 10 fps, with 0.5 seconds elapsed, the distance must lie between 0.4 and 0.5 seconds
        // of running.
        EXPECT_GE(started, RunSpeed * (elapsed - dt) - 1e-3f) << "at most the first frame's distance is lost";
        // The steady part is measured on its own, so the late start does not lower the average and
        // 1% is a fair limit.
        const double steadyFrom = Engine::Time::GameTimeAsDouble();
        runFor(2.0f);
        const float steadySeconds = static_cast<float>(Engine::Time::GameTimeAsDouble() - steadyFrom);
        EXPECT_NEAR((covered - started) / steadySeconds, RunSpeed, RunSpeed * 0.01f);
        EXPECT_GE(Radius(), 5 - 1e-4f);
        EXPECT_LE(Radius(), 10 + 1e-4f);
        pointer.Up({500, 300}), Frames(1, dt);
    }
}

TEST_F(StickmanMovementTest, ReleaseStopsAtOnceTurnsBackAtTheTurnRateAndFires) {
    Press({300, 300});
    for (int i = 0; i < 10; ++i)
        Drag({500, 300});
    events.clear();
    const float angleBefore = AngleFromCentre();
    // The checks below need a large angle to turn back from.
    ASSERT_GT(angleBefore, 60);

    Release({500, 300});
    EXPECT_FALSE(movement->IsMoving());
    EXPECT_FALSE(playerAnimation->IsRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"StartFiring"}));
    EXPECT_EQ(movement->CurrentMoveVectorXZ(), Vector2(1, 0)) << "the last direction is kept";
    const Vector3 stoppedAt = Position();
    Frames(1, Frame);
    EXPECT_EQ(Position(), stoppedAt) << "no root motion reaches a standing stickman";
    EXPECT_LT(AngleFromCentre(), angleBefore);
    // At 10 per second a frame turns 62.5% of what remains and leaves 37.5%. From 60 degrees that
    // is 22.5 and after another frame 8.4, both still above 5.
    EXPECT_GT(AngleFromCentre(), 5) << "it turns at the turn rate, not at once";
    Frames(30, Frame);
    // After thirty more frames the remaining fraction is practically zero.
    EXPECT_LT(AngleFromCentre(), 1);
    EXPECT_EQ(Position(), stoppedAt);
    EXPECT_TRUE(shooting->IsFiring);
}

TEST_F(StickmanMovementTest, TheFacingStepCoversTheTurnRateTimesTheDeltaOfTheRemainingAngle) {
    // This faces +X while the centre lies at +Z, a quarter turn away. A delta of 0.05 at 10 per
    // second gives the fraction 0.5, so 45 degrees are left.
    stickman->GetTransform().SetRotation(Engine::Math::Euler(0, 90, 0));
    movement->UpdateRotation(0.05f);
    EXPECT_NEAR(Engine::Math::Angle(Forward(), Vector3(0, 0, 1)), 45, 0.01f) << "10 per second, for 0.05 s";
    // The product is 10 here. Without the clamp the turn would run past the centre.
    movement->UpdateRotation(1);
    EXPECT_NEAR(AngleFromCentre(), 0, 0.01f) << "the fraction is clamped to 1";
}

// A stickman that stood still until it faced the centre turns again, by the same step as a first
// turn would, whenever what the turn depends on changes: its place, its rotation, the delta, the
// turn rate or the run.
TEST_F(StickmanMovementTest, AStickmanThatFacesTheCentreTurnsAgainWhenWhatTheTurnReadsChanges) {
    // Apply changes one input after the stickman has come to rest, and Delta is the step taken
    // afterwards. Apply is a plain function pointer, so the lambdas in the table cannot capture
    // anything.
    struct Change {
        const char* Name;
        void (*Apply)(StickmanMovement& m);
        float Delta;
    };
    // In the two rows that change only the delta or the turn rate, the stickman already faces the
    // centre and the right answer is to stay. The other rows give it a new angle to cover.
    const Change changes[] = {
        {"moved", [](StickmanMovement& m) { m.GetTransform().SetPosition({6, 0, 3}); }, 0.05f},
        {"turned", [](StickmanMovement& m) { m.GetTransform().SetRotation(Engine::Math::Euler(0, 40, 0)); }, 0.05f},
        {"another delta", [](StickmanMovement&) {}, 0.07f},
        {"another turn rate", [](StickmanMovement& m) { m.RotationLerpSpeed = 4; }, 0.05f},
        {"running right", [](StickmanMovement& m) { m.Move({1, 0}); }, 0.05f},
        {"running left", [](StickmanMovement& m) { m.Move({-1, 0}); }, 0.05f},
    };
    Engine::Transform& t = stickman->GetTransform();
    const Vector3 home = t.Position();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        // Undoes the previous row: Stop ends a run and the rate goes back from 4 to 10.
        movement->Stop();
        movement->RotationLerpSpeed = 10;
        t.SetPosition(home);
        t.SetRotation(Engine::Math::Euler(0, 90, 0));
        // Each step halves the angle, so 90 degrees drop below 0.01 after 14 steps. The many steps
        // left over bring the stickman to full rest, the state from which it must start turning
        // again.
        for (int i = 0; i < 400; ++i)
            movement->UpdateRotation(0.05f);
        ASSERT_NEAR(AngleFromCentre(), 0, 0.01f);
        change.Apply(*movement);
        // What the turn gives, worked out afresh.
        Vector3 look = -t.Position();
        // A run faces a quarter turn away from the centre. From home the look is +Z, which becomes
        // +X for a vector to the right and -X for one to the left.
        if (movement->IsMoving())
            look = Engine::Math::Rotate(
                Engine::Math::Euler(0, movement->CurrentMoveVectorXZ().x >= 0 ? 90.0f : -90.0f, 0), look);
        // Worked out before UpdateRotation is called, because both start from the same rotation.
        // The fractions are 0.5 for most rows, 0.7 for the longer delta and 0.2 for the slower
        // rate.
        const Engine::Quaternion expected =
            Engine::Math::Slerp(t.Rotation(), Engine::Math::LookRotation(look, Vector3(0, 1, 0)),
                                Engine::Math::Clamp01(movement->RotationLerpSpeed * change.Delta));
        movement->UpdateRotation(change.Delta);
        const Engine::Quaternion now = t.Rotation();
        // All four components are compared, so the same rotation with its signs flipped would fail
        // as well.
        EXPECT_NEAR(now.x, expected.x, 1e-6f);
        EXPECT_NEAR(now.y, expected.y, 1e-6f);
        EXPECT_NEAR(now.z, expected.z, 1e-6f);
        EXPECT_NEAR(now.w, expected.w, 1e-6f);
    }
}

TEST_F(StickmanMovementTest, DeathWhileDraggingCutsTheJoystickOffUntilTheNextRespawn) {
    Press({300, 300});
    Drag({500, 300});
    Drag({500, 300});
    ASSERT_TRUE(movement->IsMoving());
    stickman->Death();
    // Emptied after the death, so that only events from the drag and release that follow can
    // appear.
    events.clear();
    Drag({100, 300});
    Release({100, 300});
    EXPECT_TRUE(events.empty()) << "the release after death does not fire";
    EXPECT_EQ(movement->CurrentMoveVectorXZ(), Vector2(1, 0)) << "nor does the drag steer";

    // The respawn connects the joystick again. A new press is needed too, and the first drag after
    // it is once more only the threshold frame.
    stickman->Respawn();
    Press({300, 300});
    Drag({100, 300});
    Drag({100, 300});
    EXPECT_EQ(movement->CurrentMoveVectorXZ(), Vector2(-1, 0));
}

TEST_F(StickmanMovementTest, WithoutAMoveZoneTheStepsPassUnclamped) {
    // The same drag as in the test of the inner edge, which stops at radius 5. Ending below 4
    // shows that nothing held it.
    SignalBus::FightScene.SetValue(nullptr);
    Press({300, 300});
    for (int i = 0; i < 60; ++i)
        Drag({300, 500});
    EXPECT_LT(Radius(), 4);
}

TEST_F(StickmanMovementTest, MoveInstallsTheRootMotionReceiverWhichDropsStepsWhileStanding) {
    const Vector3 at = Position();
    // The receiver is in place before this test's first Move. The last part shows that Move does
    // not put it back once it has been cleared.
    ASSERT_TRUE(playerAnimation->OnAnimMove);
    playerAnimation->OnAnimMove(Vector3(1, 0, 0), Engine::Math::Identity());
    EXPECT_EQ(Position(), at);
    movement->Move(Vector2(1, 0));
    // The step ends at x = 1, z = -8, a radius of about 8.06. That is inside the ring, so the
    // clamp does not alter the step being checked.
    playerAnimation->OnAnimMove(Vector3(1, 0.5f, 0), Engine::Math::Euler(0, 90, 0));
    EXPECT_EQ(Position(), at + Vector3(1, 0.5f, 0)) << "all three components, the turn ignored";
    movement->Stop();
    EXPECT_FALSE(playerAnimation->IsRunning());

    playerAnimation->OnAnimMove = nullptr;
    movement->Move(Vector2(1, 0));
    Frames(10, Frame);
    EXPECT_EQ(Position(), at + Vector3(1, 0.5f, 0)) << "without a receiver the root motion is dropped";
}

// Uses the shared world as it is, so each test decides for itself whether to make a stickman.
class StickmanAnimationTest : public StickmanTestWorld {};

TEST_F(StickmanAnimationTest, TheBosssDeathPlaysTheVictoryOnlyForALiveStickman) {
    MakeStickman();
    SignalBus::BossDead.Raise();
    // Victory stays set until the animator takes the transition, so it can be read here only
    // before the next frames run.
    EXPECT_TRUE(animator->GetBool("Victory"));
    Frames(2, Frame);
    EXPECT_TRUE(animator->IsInState("Victory"));
    EXPECT_FALSE(animator->GetBool("Victory")) << "set once, taken by the transition";

    stickman->Death();
    EXPECT_TRUE(animator->GetBool("Death"));
    Frames(2, Frame);
    EXPECT_TRUE(animator->IsInState("Dead"));
    // The Dead state must not be left for a celebration. The signal is raised again and the
    // parameter has to stay clear.
    SignalBus::BossDead.Raise();
    EXPECT_FALSE(animator->GetBool("Victory")) << "a dead stickman no longer listens";
}

TEST_F(StickmanAnimationTest, TheWrapperNamesTheParametersAndTheUpperBodyLayer) {
    MakeStickman();
    // The setters are checked against the animator's own parameters, so a renamed parameter fails
    // here. The values are exact in binary, which allows comparing floats for equality.
    playerAnimation->SetIsRunning(true);
    playerAnimation->SetIsShooting(true);
    playerAnimation->SetRunSpeed(1.5f);
    playerAnimation->SetMoveVector(Vector2(0.25f, -0.5f));
    playerAnimation->SetTopLayerWeight(1);
    EXPECT_TRUE(animator->GetBool("Running"));
    EXPECT_TRUE(animator->GetBool("Shooting"));
    EXPECT_EQ(animator->GetFloat("RunSpeed"), 1.5f);
    EXPECT_EQ(playerAnimation->MoveVector(), Vector2(0.25f, -0.5f));
    EXPECT_EQ(animator->GetFloat("VelocityY"), -0.5f);
    EXPECT_EQ(animator->GetLayerWeight(1), 1.0f);
    EXPECT_EQ(playerAnimation->TopLayerWeight(), 1.0f);
    // The argument picks the hand: false sets ThrowLeft and leaves ThrowRight alone.
    playerAnimation->Throw(false);
    EXPECT_TRUE(animator->GetBool("ThrowLeft"));
    EXPECT_FALSE(animator->GetBool("ThrowRight"));
    EXPECT_EQ(playerAnimation->ThrowDelay(), 0.25f);
    EXPECT_EQ(playerAnimation->ThrowDuration(), ThrowLength);
}

TEST_F(StickmanAnimationTest, WithoutAnAnimatorTheWrapperReadsAsAtRest) {
    HumanoidPlayerAnimation& lone = world.CreateGameObject("Lone").AddComponent<HumanoidPlayerAnimation>();
    // The setters must do nothing without an animator, and the getters answer false or zero.
    // Callers therefore need no check of their own.
    lone.SetIsRunning(true);
    lone.Death();
    EXPECT_FALSE(lone.IsRunning());
    EXPECT_EQ(lone.RunSpeed(), 0);
    EXPECT_EQ(lone.MoveVector(), Vector2(0, 0));
    EXPECT_EQ(lone.TopLayerWeight(), 0);
    EXPECT_EQ(lone.AnimDelta(), Vector3(0, 0, 0));
    EXPECT_EQ(lone.ThrowDuration(), 0);
}

} // namespace
