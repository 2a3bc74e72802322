// Kinematic movers fast enough to jump over a thin collider in one step (the player's bullet is a
// trigger ball of radius 0.12 that moves 0.6 per step) still touch what they crossed, on that step
// and in the order they met it; slow movers keep the contacts of where they end each step.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace Engine;
using namespace Engine::Testing;

namespace {

using Lines = std::vector<std::string>;

constexpr float BulletRadius = 0.12f;
constexpr float BulletStep = 0.6f; // per fixed step of 0.02 s

Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class FastMoversTest : public PhysicsFixture {
protected:
    // The player's bullet: a kinematic trigger ball without gravity, turned along its flight.
    Rigidbody& Bullet(Vector3 at, Vector3 direction = Vector3(1, 0, 0)) {
        SphereCollider& ball = Sphere("Bullet", at, BulletRadius, true);
        Rigidbody& rb = Body(ball, true, false);
        ball.GetTransform().SetRotation(Math::LookRotation(direction, Vector3(0, 1, 0)));
        Listen(ball);
        return rb;
    }
    // One flight step, as the bullet makes it: its next rotation, then its next position.
    Lines Fly(Rigidbody& rb, Vector3 to, Vector3 direction = Vector3(1, 0, 0)) {
        rb.MoveRotation(Math::LookRotation(direction, Vector3(0, 1, 0)));
        rb.MovePosition(to);
        return Step();
    }
};

enum class WallKind {
    Solid,         // a fixed obstacle
    MovingTrigger, // a trigger on a kinematic body, as a target on a moving actor is
};

struct ThinWallCase {
    const char* Name;
    float Speed;   // in bullet steps: 1 is the player's bullet
    float Between; // where the wall stands between the two positions, 0 to 1
    WallKind Kind;
};

void PrintTo(const ThinWallCase& c, std::ostream* os) { *os << c.Name; }

class ThinWall : public FastMoversTest, public testing::WithParamInterface<ThinWallCase> {};

// A wall 0.1 thick stands between two positions of the bullet, so that it overlaps the wall at
// neither: the step that crossed it enters, the next one exits.
TEST_P(ThinWall, ABulletThatCrossesItInOneStepTouchesItThatStep) {
    const ThinWallCase& c = GetParam();
    const float step = BulletStep * c.Speed;
    const float crossingFrom = 3 * step;
    const float wallX = crossingFrom + c.Between * step;
    ASSERT_GT(wallX - 0.05f - BulletRadius, crossingFrom) << "no overlap before the crossing";
    ASSERT_LT(wallX + 0.05f + BulletRadius, crossingFrom + step) << "no overlap after it";
    BoxCollider& wall =
        Box("Wall", Vector3(wallX, 0, 0), Vector3(0.1f, 3, 3), c.Kind == WallKind::MovingTrigger);
    if (c.Kind == WallKind::MovingTrigger)
        Body(wall, true, false);
    Listen(wall);
    Rigidbody& bullet = Bullet(Vector3(0));

    for (int k = 1; k <= 6; ++k) {
        const Lines lines = Sorted(Fly(bullet, Vector3(k * step, 0, 0)));
        if (k == 4)
            EXPECT_EQ(lines, (Lines{"Bullet TriggerEnter Wall", "Wall TriggerEnter Bullet"})) << "step " << k;
        else if (k == 5)
            EXPECT_EQ(lines, (Lines{"Bullet TriggerExit Wall", "Wall TriggerExit Bullet"})) << "step " << k;
        else
            EXPECT_EQ(lines, Lines{}) << "step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Walls, ThinWall,
    testing::Values(ThinWallCase{"BulletSpeedMidway", 1, 0.5f, WallKind::Solid},
                    ThinWallCase{"BulletSpeedEarly", 1, 0.38f, WallKind::Solid},
                    ThinWallCase{"BulletSpeedLate", 1, 0.62f, WallKind::Solid},
                    ThinWallCase{"BulletSpeedMovingTrigger", 1, 0.5f, WallKind::MovingTrigger},
                    ThinWallCase{"TenTimesMidway", 10, 0.5f, WallKind::Solid},
                    ThinWallCase{"TenTimesEarly", 10, 0.05f, WallKind::Solid},
                    ThinWallCase{"TenTimesLate", 10, 0.95f, WallKind::Solid},
                    ThinWallCase{"TenTimesMovingTrigger", 10, 0.3f, WallKind::MovingTrigger}),
    [](const auto& info) { return std::string(info.param.Name); });

// Fired at a wall closer than one step: the first step, from the muzzle, already crosses it.
TEST_F(FastMoversTest, TheFirstStepFromTheMuzzleIsSweptToo) {
    Box("Wall", Vector3(0.3f, 0, 0), Vector3(0.1f, 3, 3));
    Rigidbody& bullet = Bullet(Vector3(0));
    EXPECT_EQ(Fly(bullet, Vector3(BulletStep, 0, 0)), Lines{"Bullet TriggerEnter Wall"});
}

// What the bullet crossed reaches it in the order along its path, whatever the order the colliders
// joined in: the near wall first, then the far one, then the target it stops in.
TEST_F(FastMoversTest, ABulletHearsFirstOfWhatItReachedFirst) {
    Box("Target", Vector3(5.8f, 0, 0), Vector3(1, 3, 3));
    Box("FarWall", Vector3(3.5f, 0, 0), Vector3(0.1f, 3, 3));
    Box("NearWall", Vector3(1.2f, 0, 0), Vector3(0.1f, 3, 3));
    Rigidbody& bullet = Bullet(Vector3(0));
    EXPECT_EQ(
        Fly(bullet, Vector3(5.7f, 0, 0)),
        (Lines{"Bullet TriggerEnter NearWall", "Bullet TriggerEnter FarWall", "Bullet TriggerEnter Target"}));
}

// A bullet that accepts a hit is gone before it hears of what lies behind it: the wall it reached
// first is the one it hits.
TEST_F(FastMoversTest, ABulletDestroyedOnItsFirstHitHearsOfNothingBehind) {
    Box("FarWall", Vector3(4, 0, 0), Vector3(0.1f, 3, 3));
    Box("NearWall", Vector3(2, 0, 0), Vector3(0.1f, 3, 3));
    Rigidbody& bullet = Bullet(Vector3(0));
    Probe& hit = bullet.GetGameObject().AddComponent<Probe>();
    hit.Actions["OnTriggerEnter"] = [this](Probe& p) { world.DestroyImmediate(p.GetGameObject()); };
    EXPECT_EQ(Fly(bullet, Vector3(6, 0, 0)), Lines{"Bullet TriggerEnter NearWall"});
}

// Passing beside a collider (0.05 clear of it) is no contact, however fast.
TEST_F(FastMoversTest, AFastMoverPassingBesideAColliderDoesNotTouchIt) {
    Box("Post", Vector3(3, 0, BulletRadius + 0.05f + 0.5f), Vector3(0.1f, 3, 1));
    Rigidbody& bullet = Bullet(Vector3(0));
    EXPECT_EQ(Fly(bullet, Vector3(6, 0, 0)), Lines{});
}

// A collider it touched before the step and has left by its end exits: crossing out of it is no new
// contact.
TEST_F(FastMoversTest, LeavingAColliderFastExitsOnTheStepItLeaves) {
    Box("Wall", Vector3(0), Vector3(0.1f, 3, 3));
    Rigidbody& bullet = Bullet(Vector3(0));
    ASSERT_EQ(Step(), Lines{"Bullet TriggerEnter Wall"});
    EXPECT_EQ(Fly(bullet, Vector3(BulletStep, 0, 0)), Lines{"Bullet TriggerExit Wall"});
    EXPECT_EQ(Fly(bullet, Vector3(2 * BulletStep, 0, 0)), Lines{});
}

// Put elsewhere through its transform, a body jumps: only a move by its kinematic targets is swept.
TEST_F(FastMoversTest, AKinematicBodyPutElsewhereByItsTransformIsNotSwept) {
    Box("Wall", Vector3(3, 0, 0), Vector3(0.1f, 3, 3));
    Rigidbody& bullet = Bullet(Vector3(0));
    Step();
    bullet.GetTransform().SetPosition(Vector3(6, 0, 0));
    EXPECT_EQ(Step(), Lines{});
}

// A mover that moves less than its radius per step gets the contacts of where each step
// leaves it, exactly as the geometry says, as before: Enter on the first step it overlaps, Exit on
// the first step it no longer does.
TEST_F(FastMoversTest, ASlowMoverTouchesWhereItEndsEachStep) {
    BoxCollider& wall = Box("Wall", Vector3(1, 0, 0), Vector3(0.1f, 3, 3));
    Listen(wall);
    const float step = 0.05f;
    ASSERT_LT(step, BulletRadius) << "a slow mover";
    Rigidbody& bullet = Bullet(Vector3(0));
    PlacedShape placed;
    ASSERT_TRUE(PlaceShape(wall, WorldPose(wall.GetTransform()), placed));
    bool wasTouching = false;
    int enters = 0;
    for (int k = 1; k <= 40; ++k) {
        const Vector3 at(k * step, 0, 0);
        const bool touches = SignedDistance(placed, at) - BulletRadius <= 0;
        Lines expected;
        if (touches)
            expected = wasTouching ? Lines{"Bullet TriggerStay Wall", "Wall TriggerStay Bullet"}
                                   : Lines{"Bullet TriggerEnter Wall", "Wall TriggerEnter Bullet"};
        else if (wasTouching)
            expected = Lines{"Bullet TriggerExit Wall", "Wall TriggerExit Bullet"};
        ASSERT_EQ(Sorted(Fly(bullet, at)), expected) << "x = " << at.x;
        enters += touches && !wasTouching ? 1 : 0;
        wasTouching = touches;
    }
    EXPECT_EQ(enters, 1);
}

// A fast kinematic solid swept through a simulated ball tells both of the collision, with a contact
// point on the ball's surface facing the mover.
TEST_F(FastMoversTest, AFastKinematicSolidCollidesWithTheBodyItCrossed) {
    SphereCollider& ball = Sphere("Ball", Vector3(2, 0, 0), 0.2f);
    Body(ball, false, false);
    ContactLog& ballLog = Listen(ball);
    BoxCollider& paddle = Box("Paddle", Vector3(0), Vector3(0.1f, 1, 1));
    Rigidbody& rb = Body(paddle, true, false);
    Listen(paddle);
    Step();
    rb.MovePosition(Vector3(4, 0, 0));
    EXPECT_EQ(Sorted(Step()), (Lines{"Ball CollisionEnter Paddle", "Paddle CollisionEnter Ball"}));
    ASSERT_EQ(ballLog.LastCollision.Contacts.size(), 1u);
    const ContactPoint& p = ballLog.LastCollision.Contacts.front();
    EXPECT_NEAR(p.Normal.x, 1, 1e-3f) << "out of the paddle, towards the ball, along the paddle's move";
    EXPECT_NEAR(p.Point.x, 1.8f, 0.02f) << "where the paddle met the ball";
}

} // namespace
