/*
 * Checks which trigger and collision callbacks colliders receive, step by step. A test places
 * colliders, gives some of them a rigid body and attaches listeners with Listen; Step then
 * advances the world and returns the lines the listeners wrote during that step, such as "Ball
 * TriggerEnter Box". Because a pair's history decides between Enter, Stay and Exit, the order of
 * the steps matters. The later tests compare the reported contacts with distances worked out by
 * hand or by the exact shape geometry.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/math/Math.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Engine;
using namespace Engine::Testing;

namespace {

using Lines = std::vector<std::string>;

// Works on its own copy. Tests use it where two sides report in the same step and the order
// between them is not part of what is checked.
Lines Sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class ContactsTest : public PhysicsFixture {};

// The box reaches 1 from the origin and the ball has radius 0.5, so they overlap while |x| is
// below 1.5. The six steps put the ball at -2 (clear), -1 (enter), 0 and 1 (stay), 2 (exit) and 3
// (clear).
TEST_F(ContactsTest, AKinematicBallThroughATriggerEntersStaysAndExitsOnBothSides) {
    BoxCollider& box = Box("Box", Vector3(0), Vector3(2), true);
    SphereCollider& ball = Sphere("Ball", Vector3(-3, 0, 0), 0.5f);
    Rigidbody& rb = Body(ball, true);
    Listen(box);
    Listen(ball);

    std::vector<Lines> steps;
    for (float x = -2; x <= 3; x += 1) {
        rb.MovePosition(Vector3(x, 0, 0));
        steps.push_back(Sorted(Step()));
    }
    const std::vector<Lines> expected = {
        {},
        {"Ball TriggerEnter Box", "Box TriggerEnter Ball"},
        {"Ball TriggerStay Box", "Box TriggerStay Ball"},
        {"Ball TriggerStay Box", "Box TriggerStay Ball"},
        {"Ball TriggerExit Box", "Box TriggerExit Ball"},
        {},
    };
    EXPECT_EQ(steps, expected);
}

// All three shapes overlap from the start, so the missing rigid body is what keeps the log empty.
TEST_F(ContactsTest, TriggersWithoutARigidBodyOnEitherSideGetNothing) {
    Listen(Box("Trigger", Vector3(0), Vector3(2), true));
    Listen(Box("OtherTrigger", Vector3(0.5f, 0, 0), Vector3(2), true));
    Listen(Sphere("Solid", Vector3(0, 0.5f, 0), 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Step(), Lines{});
}

TEST_F(ContactsTest, CollisionCallbacksNeedASimulatedBody) {
    BoxCollider& floor = Box("Floor", Vector3(0), Vector3(4, 1, 4));
    // The ball's bottom is at 0.4 and the floor's top at 0.5, so the two overlap from the first
    // step on.
    SphereCollider& ball = Sphere("Ball", Vector3(0, 0.9f, 0), 0.5f);
    Rigidbody& rb = Body(ball, true);
    Listen(floor);
    Listen(ball);
    EXPECT_EQ(Step(), Lines{}) << "a kinematic solid against a static solid";

    // Nothing moves between the two steps: the switch to a simulated body alone must turn the
    // existing overlap into an Enter. Gravity stays off so that it plays no part.
    rb.IsKinematic = false;
    rb.UseGravity = false;
    EXPECT_EQ(Sorted(Step()), (Lines{"Ball CollisionEnter Floor", "Floor CollisionEnter Ball"}));
}

TEST_F(ContactsTest, ACollisionRecordNamesTheOtherAndPointsAwayFromIt) {
    BoxCollider& floor = Box("Floor", Vector3(0), Vector3(4, 1, 4));
    SphereCollider& ball = Sphere("Ball", Vector3(0, 0.95f, 0), 0.5f);
    Body(ball, false, false);
    ContactLog& floorLog = Listen(floor);
    ContactLog& ballLog = Listen(ball);
    Step();

    ASSERT_EQ(ballLog.LastCollision.Other.Get(), &floor);
    ASSERT_EQ(floorLog.LastCollision.Other.Get(), &ball);
    ASSERT_FALSE(ballLog.LastCollision.Contacts.empty());
    // The ball's bottom is at 0.95 - 0.5 = 0.45, which is 0.05 below the floor's top at 0.5, hence
    // the negative separation. The contact point lies midway between the two surfaces, at 0.475.
    // Each side gets the normal that points towards itself, so the floor sees the opposite sign.
    const ContactPoint& seenByBall = ballLog.LastCollision.Contacts.front();
    EXPECT_NEAR(seenByBall.Normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(seenByBall.Separation, -0.05f, 1e-3f);
    EXPECT_NEAR(seenByBall.Point.y, 0.475f, 1e-3f);
    EXPECT_NEAR(floorLog.LastCollision.Contacts.front().Normal.y, -1.0f, 1e-4f);
}

TEST_F(ContactsTest, TheRigidBodysObjectIsToldAboutItsChildColliders) {
    GameObject& root = Object("Player", Vector3(0));
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    rb.IsKinematic = true;
    GameObject& hand = Object("Hand", Vector3(0), &root.GetTransform());
    SphereCollider& handCollider = hand.AddComponent<SphereCollider>();
    handCollider.IsTrigger = true;
    Listen(rb);
    Listen(handCollider);
    Listen(Box("Pickup", Vector3(0), Vector3(1)));

    // Player has no collider but owns the body that Hand belongs to, so it hears of the contact as
    // well. Pickup is told of the collider it met, Hand, and not of Player.
    EXPECT_EQ(Sorted(Step()),
              (Lines{"Hand TriggerEnter Pickup", "Pickup TriggerEnter Hand", "Player TriggerEnter Pickup"}));
}

TEST_F(ContactsTest, AChildColliderCollidesOnceItsBodyBecomesSimulated) {
    Box("Floor", Vector3(0), Vector3(4, 1, 4));
    GameObject& root = Object("Boss", Vector3(0, 3, 0));
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    rb.IsKinematic = true;
    rb.UseGravity = false;
    // The position is a world position even with a parent given: at height 0.9 the default radius
    // of 0.5 reaches 0.1 into the floor. Taken as an offset from Boss it would be 3.9, clear of
    // the floor.
    GameObject& plate = Object("Plate", Vector3(0, 0.9f, 0), &root.GetTransform());
    Listen(plate.AddComponent<SphereCollider>());
    EXPECT_EQ(Step(), Lines{});
    rb.IsKinematic = false;
    EXPECT_EQ(Step(), Lines{"Plate CollisionEnter Floor"});
}

TEST_F(ContactsTest, CollidersOfOneRigidBodyNeverTouchEachOther) {
    SphereCollider& a = Sphere("Body", Vector3(0), 1, true);
    Body(a, true);
    GameObject& child = Object("Part", Vector3(0), &a.GetTransform());
    // The child has no rigid body of its own, so its box belongs to the parent's body, although it
    // overlaps the parent's trigger ball completely.
    child.AddComponent<BoxCollider>();
    Listen(a);
    EXPECT_EQ(Step(), Lines{});
}

// The ways a collider can drop out of the physics world while it is in contact.
enum class Leave { Deactivate, DisableCollider, Destroy };

class LeavingWhileTouching : public ContactsTest, public testing::WithParamInterface<Leave> {};

TEST_P(LeavingWhileTouching, SendsNoExitAndAReturnEntersAgain) {
    BoxCollider& zone = Box("Zone", Vector3(0), Vector3(2), true);
    SphereCollider& ball = Sphere("Ball", Vector3(0), 0.5f);
    Body(ball, true);
    Listen(zone);
    Listen(ball);
    ASSERT_EQ(Step().size(), 2u);

    switch (GetParam()) {
    case Leave::Deactivate:
        ball.GetGameObject().SetActive(false);
        break;
    case Leave::DisableCollider:
        ball.SetEnabled(false);
        break;
    case Leave::Destroy:
        world.DestroyImmediate(ball.GetGameObject());
        break;
    }
    // Leaving this way is silent, unlike moving apart, which sends Exit. The second step makes
    // sure that nothing arrives late.
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), Lines{});
    // The ball no longer exists after Destroy, so its reference must not be used below.
    if (GetParam() == Leave::Destroy)
        return;

    if (GetParam() == Leave::Deactivate)
        ball.GetGameObject().SetActive(true);
    else
        ball.SetEnabled(true);
    // Enter rather than Stay shows that the old contact was forgotten when the ball left.
    EXPECT_EQ(Sorted(Step()), (Lines{"Ball TriggerEnter Zone", "Zone TriggerEnter Ball"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingWhileTouching,
                         testing::Values(Leave::Deactivate, Leave::DisableCollider, Leave::Destroy));

TEST_F(ContactsTest, ACollidingColliderDestroyedInTheOthersCallbackIsNotReportedAgain) {
    BoxCollider& zone = Box("Zone", Vector3(0), Vector3(2), true);
    SphereCollider& ball = Sphere("Ball", Vector3(0), 0.5f);
    Body(ball, true);
    Probe& killer = zone.GetGameObject().AddComponent<Probe>();
    // The ball is captured by reference and dies in the first call, so the callback must not run a
    // second time for this pair.
    killer.Actions["OnTriggerEnter"] = [this, &ball](Probe&) {
        world.DestroyImmediate(ball.GetGameObject());
    };
    Listen(ball);
    Listen(zone);
    const Lines first = Step();
    EXPECT_LE(first.size(), 1u) << "at most the zone's own record, written before its probe ran";
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(ContactsTest, DisabledBehavioursStillReceiveTriggerCallbacks) {
    BoxCollider& zone = Box("Zone", Vector3(0), Vector3(2), true);
    SphereCollider& ball = Sphere("Ball", Vector3(0), 0.5f);
    Body(ball, true);
    // The listener is disabled, not the collider: the zone still takes part in contacts, and its
    // listener still writes lines.
    Listen(zone).SetEnabled(false);
    EXPECT_EQ(Step(), Lines{"Zone TriggerEnter Ball"});
    EXPECT_EQ(Step(), Lines{"Zone TriggerStay Ball"});
}

// One distance between surfaces, applied to four pairs of shapes at once.
struct NearMissCase {
    const char* Name;
    float Gap; // negative: overlap
    bool Touches;
};

class NearMiss : public ContactsTest, public testing::WithParamInterface<NearMissCase> {};

TEST_P(NearMiss, OnlyAnOverlapIsAContact) {
    const float gap = GetParam().Gap;
    // Each pair faces across x with the given gap between surfaces; the wall is large, the case
    // where Bullet keeps its widest margins.
    Box("Wall", Vector3(0, 0, 0), Vector3(2, 40, 10), true);
    // Each mover's x is the sum of both extents plus the gap: 1 + 0.25 for the ball at the wall
    // and the pill at the post, 0.5 + 0.5 for the marble and the brick. The pairs stand 20 apart
    // along z, and the wall reaches only 5 that way, so no pair meets another.
    Listen(Body(Sphere("Ball", Vector3(1.25f + gap, 0, 0), 0.25f), true));
    Sphere("Orb", Vector3(0, 0, 20), 0.5f, true);
    Listen(Body(Sphere("Marble", Vector3(1 + gap, 0, 20), 0.5f), true));
    Box("Crate", Vector3(0, 0, 40), Vector3(1), true);
    Listen(Body(Box("Brick", Vector3(1 + gap, 0, 40), Vector3(1)), true));
    Box("Post", Vector3(0, 0, 60), Vector3(2, 4, 2), true);
    GameObject& pill = Object("Pill", Vector3(1.25f + gap, 0, 60));
    pill.AddComponent<CapsuleCollider>().Radius = 0.25f;
    Listen(Body(*pill.GetComponent<CapsuleCollider>(), true));

    // Already in alphabetical order, as the comparison with sorted lines requires.
    const Lines touching = {"Ball TriggerEnter Wall", "Brick TriggerEnter Crate", "Marble TriggerEnter Orb",
                            "Pill TriggerEnter Post"};
    EXPECT_EQ(Sorted(Step()), GetParam().Touches ? touching : Lines{});
}

INSTANTIATE_TEST_SUITE_P(Gaps, NearMiss,
                         testing::Values(NearMissCase{"Gap1cm", 0.01f, false},
                                         NearMissCase{"Gap1mm", 0.001f, false},
                                         NearMissCase{"Overlap1mm", -0.001f, true},
                                         NearMissCase{"Overlap1cm", -0.01f, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ContactsTest, ABallSlidingOffALargeBoxExitsOnTheStepItSeparates) {
    Box("Floor", Vector3(0), Vector3(20, 1, 20), true);
    SphereCollider& ball = Sphere("Ball", Vector3(8, 0.8f, 0), 0.5f);
    Rigidbody& rb = Body(ball, true);
    Listen(ball);
    ASSERT_EQ(Step(), Lines{"Ball TriggerEnter Floor"});
    // 0.3 above the top face, the ball leaves past the edge at x = 10 and separates once its centre
    // is more than 0.4 beyond it.
    bool wasTouching = true;
    for (int k = 1; k <= 16; ++k) {
        const float x = 8 + 0.25f * static_cast<float>(k);
        rb.MovePosition(Vector3(x, 0.8f, 0));
        // The 0.4 is sqrt(0.5² - 0.3²). With quarter steps the ball still touches at 10.25 (k = 9)
        // and exits at 10.5 (k = 10), so no position falls close to the limit. The steps after
        // that, up to x = 12, must stay silent.
        const bool overlaps = x < 10.4f;
        const Lines expected = overlaps ? Lines{"Ball TriggerStay Floor"}
                                        : (wasTouching ? Lines{"Ball TriggerExit Floor"} : Lines{});
        ASSERT_EQ(Step(), expected) << "x = " << x;
        wasTouching = overlaps;
    }
}

// A kinematic trigger (capsule, then box) walks and turns at random among spheres of very different
// sizes; on every step the reported contacts must agree with the exact geometry.
TEST_F(ContactsTest, ContactsAgreeWithTheExactGeometryOverARandomWalk) {
    std::vector<SphereCollider*> balls = {
        &Sphere("Tiny", Vector3(0, 0, 0), 0.1f), &Sphere("Unit", Vector3(2, 0, 0), 1),
        &Sphere("Large", Vector3(-4, -6, 0), 5), &Sphere("Huge", Vector3(0, 25, 0), 20)};
    // The fixed seed makes the walk repeatable. The generator is not reset between the two shapes,
    // so the box continues with fresh numbers.
    RandomGenerator random(7);
    for (int kind = 0; kind < 2; ++kind) {
        GameObject& mover = Object("Mover", Vector3(0, 2, 0));
        Collider* shape = nullptr;
        if (kind == 0) {
            auto& capsule = mover.AddComponent<CapsuleCollider>();
            capsule.Radius = 0.3f;
            capsule.Height = 3;
            shape = &capsule;
        } else {
            auto& box = mover.AddComponent<BoxCollider>();
            box.Size = Vector3(3, 0.5f, 1);
            shape = &box;
        }
        shape->IsTrigger = true;
        Rigidbody& rb = Body(*shape, true);
        Listen(*shape);
        Vector3 position(0, 2, 0);
        Quaternion rotation = Math::Identity();
        int checked = 0;
        for (int i = 0; i < 1500; ++i) {
            // Each draw has its own statement because C++ leaves the evaluation order of function
            // arguments open; drawn inside one call, the walk could differ between compilers.
            const float dx = random.Range(-0.2f, 0.2f);
            const float dy = random.Range(-0.2f, 0.2f);
            const float dz = random.Range(-0.2f, 0.2f);
            const float pitch = random.Range(-10.0f, 10.0f);
            const float yaw = random.Range(-10.0f, 10.0f);
            // The clamp keeps the mover among the balls, so that it goes on meeting and leaving
            // them instead of drifting away.
            position = glm::clamp(position + Vector3(dx, dy, dz), Vector3(-4, -2, -3), Vector3(4, 6, 3));
            rotation = rotation * Math::Euler(pitch, yaw, 0);
            rb.MovePosition(position);
            rb.MoveRotation(rotation);
            const Lines lines = Step();
            PlacedShape placed;
            // The shape is placed from the transform after the step, so geometry and contacts
            // describe the same pose.
            ASSERT_TRUE(PlaceShape(*shape, WorldPose(mover.GetTransform()), placed));
            for (SphereCollider* ball : balls) {
                // Distance from the mover's surface to the ball's centre, less the radius, is the
                // gap between the surfaces; negative means overlap.
                const float gap = SignedDistance(placed, ball->GetTransform().Position()) - ball->Radius;
                if (std::abs(gap) < 2e-3f)
                    continue; // too close to call in single precision
                // A line counts as touching if it names the ball and is an Enter or a Stay. The
                // leading space matches the name as the other party, after the event.
                const bool reported = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                    return l.find(" " + ball->Name()) != std::string::npos &&
                           l.find("Exit") == std::string::npos;
                });
                ASSERT_EQ(reported, gap <= 0)
                    << "shape " << kind << ", step " << i << ", " << ball->Name() << ", gap " << gap;
                ++checked;
            }
        }
        // There are 1500 * 4 = 6000 comparisons at most, so fewer than 1000 may be skipped as too
        // close to call.
        EXPECT_GT(checked, 5000);
        // Removes the capsule before the box takes its turn; otherwise two listening objects named
        // Mover would write to the same log.
        world.DestroyImmediate(mover);
    }
}

TEST_F(ContactsTest, LayersTheMatrixSeparatesNeverTouch) {
    PhysicsSettings settings;
    settings.LayerNames[8] = "Bullets";
    settings.IgnoredCollisions.push_back(LayerPair{"Bullets", "Bullets"});
    physics.SetSettings(&settings);
    BoxCollider& zone = Box("Zone", Vector3(0), Vector3(2), true);
    SphereCollider& ball = Sphere("Ball", Vector3(0), 0.5f);
    Body(ball, true);
    Listen(ball);
    zone.GetGameObject().SetLayer(8);
    ball.GetGameObject().SetLayer(8);
    EXPECT_EQ(Step(), Lines{});
    // Only the pair Bullets with Bullets is ignored. Moving one side to layer 0 is enough for the
    // overlap to enter on the next step.
    ball.GetGameObject().SetLayer(0);
    EXPECT_EQ(Step(), Lines{"Ball TriggerEnter Zone"});
    EXPECT_FALSE(physics.LayersCollide(8, 8));
    EXPECT_TRUE(physics.LayersCollide(8, 0));
}

} // namespace
