/*
 * Checks how a boss turns its pivot towards a target: the player by default, or a point and speed
 * given by a phase. Each test builds a living boss with its pivot facing +Z, places targets at
 * known angles around it, steps frames of 0.1 s and measures the angle turned. At the fixture's 10
 * degrees per second one such frame allows 1 degree, which most expected values are built from.
 */
#include "game/boss/BossMovement.h"

#include "engine/math/Math.h"
#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class BossMovementTest : public BossTestWorld {
protected:
    // A boss turning at 10 degrees per second, its pivot at (0, 2, 0) facing +Z.
    void Build() {
        BeginBoss(AddBossKind("Kind", R"("RotationSpeed": 10)"));
        movement = &AddToBoss<BossMovement>();
        pivot = &world.CreateGameObject("Pivot", &bossRoot->GetTransform()).GetTransform();
        pivot->SetLocalPosition(Vector3(0, 2, 0));
        movement->RotatePivot = pivot;
        // The boss has to be alive, since a dead one does not turn.
        FinishBoss().Respawn();
    }
    // A point 10 units from the pivot, `yaw` degrees clockwise (seen from above) and `pitch`
    // degrees up from its forward.
    Vector3 Around(float yaw, float pitch = 0) const {
        const float y = yaw * Engine::Math::Deg2Rad, p = pitch * Engine::Math::Deg2Rad;
        return pivot->Position() +
               Vector3(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p)) * 10.0f;
    }
    // An angle without a sign, so a turn the wrong way gives the same number and the direction
    // needs a check of its own.
    float TurnedBy(Vector3 before) const { return Engine::Math::Angle(before, pivot->Forward()); }

    BossMovement* movement = nullptr;
    Engine::Transform* pivot = nullptr;
};

struct TurnCase {
    float Yaw, Pitch;
    int Frames;
    float Turned; // degrees, from the start
    bool Faces;   // the pivot faces the target at the end
};

class Turning : public BossMovementTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, TurnsTowardsThePlayerByAtMostTheSpeedTimesTheFrameWithoutOvershooting) {
    const TurnCase& c = GetParam();
    Build();
    AddPlayer(Around(c.Yaw, c.Pitch));
    const Vector3 before = pivot->Forward();
    Frames(c.Frames, 0.1f);
    EXPECT_NEAR(TurnedBy(before), c.Turned, 1e-3f);
    const float off = Engine::Math::Angle(pivot->Forward(), Around(c.Yaw, c.Pitch) - pivot->Position());
    // The unfinished cases have at least 17 degrees left, so 0.5 separates them clearly from those
    // that arrive.
    if (c.Faces)
        EXPECT_NEAR(off, 0.0f, 1e-2f);
    else
        EXPECT_GT(off, 0.5f);
    EXPECT_NEAR(Engine::Math::Magnitude(pivot->Forward()), 1.0f, 1e-5f);
}

// With 1 degree per frame, the 2.5 degree case moves 1, 1, 0.5, 0 and 0, which shows that the last
// step is cut to land on the target.
INSTANTIATE_TEST_SUITE_P(BossMovementTest, Turning,
                         testing::Values(TurnCase{0.5f, 0, 1, 0.5f, true},   // faced exactly in one frame
                                         TurnCase{30, 0, 1, 1, false},       // 10 degrees/s for 0.1 s
                                         TurnCase{-30, 0, 10, 10, false},    // the other way round
                                         TurnCase{2.5f, 0, 5, 2.5f, true},   // stops on the target
                                         TurnCase{0, 20, 3, 3, false},       // tilts up towards a high target
                                         TurnCase{0, -0.8f, 1, 0.8f, true}), // and down
                         [](const testing::TestParamInfo<TurnCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(BossMovementTest, APhaseAimsAtItsOwnPointAndSpeedUntilItHandsTheFacingBack) {
    Build();
    StickmanMain& player = AddPlayer(Around(-90));
    // The player and the custom point lie on opposite sides, so the sign of x tells which one the
    // boss follows. At 50 degrees per second, 0.1 s gives 5 degrees.
    movement->FollowCustomTarget(Around(90), 50);
    const Vector3 start = pivot->Forward();
    Frames(1, 0.1f);
    EXPECT_NEAR(TurnedBy(start), 5, 1e-3f);
    EXPECT_GT(pivot->Forward().x, 0.0f) << "towards the custom point, away from the player";
    EXPECT_FALSE(movement->FollowPlayer);

    movement->FollowPlayerTarget();
    const Vector3 before = pivot->Forward();
    Frames(1, 0.1f);
    EXPECT_NEAR(TurnedBy(before), 1, 1e-3f) << "the boss's own speed again";
    EXPECT_TRUE(Engine::Math::Distance(movement->CurrentRotationTarget, player.GetTransform().Position()) <
                1e-5f);
}

TEST_F(BossMovementTest, ADeadBossKeepsItsLastFacing) {
    Build();
    AddPlayer(Around(40));
    // Two frames turn 2 of the 40 degrees, leaving plenty to go, so a boss that went on turning
    // after death would show up in the five frames below.
    Frames(2, 0.1f);
    boss->Death();
    const Vector3 facing = pivot->Forward();
    Frames(5, 0.1f);
    EXPECT_NEAR(Engine::Math::Angle(facing, pivot->Forward()), 0.0f, 1e-4f);
}

} // namespace
