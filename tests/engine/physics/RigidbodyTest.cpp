/*
 * Runs small scenes in steps of 0.02 s and checks where bodies end up, how fast they move and
 * which contact lines come out. Forces and kinematic targets are queued first and take effect in
 * the next step, so the tests set up, step and then measure. The last test builds its own world
 * twice in one process and compares the two transcripts. There the contact lines collect in a
 * local list reached through the shared ContactLog::Lines pointer, which is set before stepping
 * and cleared before the list dies.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace Engine;
using namespace Engine::Testing;

namespace {

using Lines = std::vector<std::string>;

class RigidbodyTest : public PhysicsFixture {
protected:
    // Drops the contact lines that each Step returns, so tests that check contacts call Step
    // themselves.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            Step();
    }
};

TEST_F(RigidbodyTest, ASimulatedBodyFallsUnderGravity) {
    GameObject& stone = Object("Stone", Vector3(0, 100, 0));
    Rigidbody& rb = stone.AddComponent<Rigidbody>();
    Steps(50);
    // One second of steps of 0.02: the speed is exact, the distance that of stepwise integration.
    EXPECT_NEAR(rb.Velocity().y, -9.81f, 1e-3f);
    // Each step updates the speed first and then moves by the new speed, so step k falls 9.81 *
    // 0.02 * 0.02 * k. The sum of 1 to 50 is 1275, which gives about 5.003 rather than the 4.905
    // of the continuous formula.
    EXPECT_NEAR(stone.GetTransform().Position().y, 100 - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
}

TEST_F(RigidbodyTest, WithoutGravityABodyKeepsItsVelocity) {
    GameObject& puck = Object("Puck", Vector3(0));
    Rigidbody& rb = puck.AddComponent<Rigidbody>();
    rb.UseGravity = false;
    rb.SetVelocity(Vector3(1, 0, 2));
    Steps(50);
    // 50 steps of 0.02 make one second, so the distance covered equals the velocity.
    EXPECT_TRUE(Near(puck.GetTransform().Position(), Vector3(1, 0, 2), 1e-4f));
    EXPECT_TRUE(Near(rb.Velocity(), Vector3(1, 0, 2), 1e-5f));
}

TEST_F(RigidbodyTest, AVelocityChangeIgnoresMassAndAnImpulseDoesNot) {
    std::vector<Rigidbody*> bodies;
    for (float mass : {1.0f, 10.0f}) {
        Rigidbody& rb = Object("Body", Vector3(0, 0, mass * 10)).AddComponent<Rigidbody>();
        rb.Mass = mass;
        rb.UseGravity = false;
        // The pointer is used after the next body has been created, so the test relies on
        // components keeping their address.
        bodies.push_back(&rb);
    }
    for (Rigidbody* rb : bodies) {
        rb->AddForce(Vector3(0, 0, 5), ForceMode::VelocityChange);
        rb->AddForce(Vector3(5, 0, 0), ForceMode::Impulse);
    }
    EXPECT_TRUE(Near(bodies[0]->Velocity(), Vector3(0), 1e-6f)) << "forces apply at the next step";
    Step();
    EXPECT_TRUE(Near(bodies[0]->Velocity(), Vector3(5, 0, 5), 1e-5f));
    // The impulse of 5 is divided by the mass: 5 / 10 = 0.5 here, 5 / 1 = 5 for the first body.
    // The velocity change along z is 5 for both.
    EXPECT_TRUE(Near(bodies[1]->Velocity(), Vector3(0.5f, 0, 5), 1e-5f));
}

TEST_F(RigidbodyTest, AForceActsOverOneStepScaledByMass) {
    Rigidbody& rb = Object("Body", Vector3(0)).AddComponent<Rigidbody>();
    rb.UseGravity = false;
    rb.Mass = 2;
    rb.AddForce(Vector3(10, 0, 0));
    rb.AddForce(Vector3(0, 10, 0), ForceMode::Acceleration);
    Step();
    // The force gives 10 / 2 * 0.02 = 0.1 along x; the acceleration skips the mass and gives 10 *
    // 0.02 = 0.2 along y.
    EXPECT_TRUE(Near(rb.Velocity(), Vector3(0.1f, 0.2f, 0), 1e-5f));
}

TEST_F(RigidbodyTest, ABoxDroppedOnAFloorComesToRestOnIt) {
    BoxCollider& floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    BoxCollider& crate = Box("Crate", Vector3(0, 3, 0), Vector3(1));
    Rigidbody& rb = Body(crate, false);
    Listen(floor);
    Listen(crate);
    std::vector<Lines> steps;
    for (int i = 0; i < 250; ++i) {
        Lines lines = Step();
        // Both colliders listen, so a contact yields two lines per step; sorting makes the
        // comparisons below independent of which is reported first.
        std::sort(lines.begin(), lines.end());
        steps.push_back(lines);
    }
    // The floor's top is at -0.5 + 0.5 = 0, so the unit crate rests with its centre half its size
    // above it.
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(Math::Magnitude(rb.Velocity()), 0, 0.01f);
    EXPECT_LT(Math::Angle(crate.GetTransform().Rotation(), Math::Identity()), 0.5f);

    // One Enter on landing, then a Stay on every step: no Exit while it rests.
    auto landed = std::find_if(steps.begin(), steps.end(), [](const Lines& l) { return !l.empty(); });
    // Stops here if nothing ever touched, because the next line dereferences the iterator.
    ASSERT_NE(landed, steps.end());
    EXPECT_EQ(*landed, (Lines{"Crate CollisionEnter Floor", "Floor CollisionEnter Crate"}));
    for (auto it = landed + 1; it != steps.end(); ++it)
        ASSERT_EQ(*it, (Lines{"Crate CollisionStay Floor", "Floor CollisionStay Crate"}))
            << "step " << (it - steps.begin());
}

TEST_F(RigidbodyTest, SpheresAndCapsulesLandOnAFloorToo) {
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    SphereCollider& ball = Sphere("Ball", Vector3(-3, 2, 0), 0.5f);
    Body(ball, false);
    GameObject& pill = Object("Pill", Vector3(3, 2, 0));
    pill.AddComponent<CapsuleCollider>();
    pill.AddComponent<Rigidbody>();
    Steps(200);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f);
    // The capsule keeps its default size; a rest height of 1 means it reaches 1 below its centre.
    EXPECT_NEAR(pill.GetTransform().Position().y, 1.0f, 0.02f);
}

TEST_F(RigidbodyTest, KinematicTargetsApplyAtTheNextStep) {
    GameObject& lift = Object("Lift", Vector3(0));
    Rigidbody& rb = lift.AddComponent<Rigidbody>();
    rb.IsKinematic = true;
    rb.MovePosition(Vector3(1, 2, 3));
    rb.MoveRotation(Math::Euler(0, 90, 0));
    EXPECT_TRUE(Near(lift.GetTransform().Position(), Vector3(0), 1e-6f));
    Step();
    EXPECT_TRUE(Near(lift.GetTransform().Position(), Vector3(1, 2, 3), 1e-6f));
    EXPECT_TRUE(Near(lift.GetTransform().Rotation(), Math::Euler(0, 90, 0), 1e-6f));
    // The body is still kinematic, so even a velocity change of 100 must leave it at its target.
    rb.AddForce(Vector3(0, 100, 0), ForceMode::VelocityChange);
    Steps(10);
    EXPECT_TRUE(Near(lift.GetTransform().Position(), Vector3(1, 2, 3), 1e-6f)) << "no gravity, no forces";
}

TEST_F(RigidbodyTest, AKinematicBodyPushesNothing) {
    SphereCollider& ball = Sphere("Ball", Vector3(0), 0.5f);
    Rigidbody& ballBody = Body(ball, false, false);
    BoxCollider& paddle = Box("Paddle", Vector3(-2, 0, 0), Vector3(1));
    Rigidbody& paddleBody = Body(paddle, true);
    Listen(ball);
    Lines seen;
    for (int i = 1; i <= 8; ++i) {
        // The paddle's centre goes from -1.5 to 2 in steps of 0.5. At -1 its face meets the ball's
        // surface at x = -0.5, and later it passes right through.
        paddleBody.MovePosition(Vector3(-2 + 0.5f * i, 0, 0));
        for (const std::string& line : Step())
            seen.push_back(line);
    }
    EXPECT_TRUE(Near(ball.GetTransform().Position(), Vector3(0), 1e-6f));
    EXPECT_TRUE(Near(ballBody.Velocity(), Vector3(0), 1e-6f));
    // front() on an empty list would be undefined, so the test must stop here if there was no
    // contact.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Ball CollisionEnter Paddle") << "the contact is still reported";
}

TEST_F(RigidbodyTest, SwitchingToSimulatedDropsAndPushesAPart) {
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    BoxCollider& part = Box("Part", Vector3(0, 3, 0), Vector3(1));
    Rigidbody& rb = Body(part, true, false);
    Steps(5);
    EXPECT_NEAR(part.GetTransform().Position().y, 3, 1e-6f);

    rb.UseGravity = true;
    rb.IsKinematic = false;
    // Queued after the switch, so it acts in the first simulated step, while the part is still in
    // the air and no friction slows it.
    rb.AddForce(Vector3(2, 0, 0), ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(rb.Velocity().x, 2, 1e-4f);
    Steps(200);
    EXPECT_NEAR(part.GetTransform().Position().y, 0.5f, 0.02f);
    // Falling 2.5 takes about 0.7 s, so at speed 2 the part has moved about 1.4 sideways before it
    // lands.
    EXPECT_GT(part.GetTransform().Position().x, 0.5f);
}

TEST_F(RigidbodyTest, MovingABodysObjectByCodeTeleportsIt) {
    Rigidbody& rb = Object("Body", Vector3(0)).AddComponent<Rigidbody>();
    rb.UseGravity = false;
    rb.SetVelocity(Vector3(1, 0, 0));
    Step();
    rb.GetTransform().SetPosition(Vector3(10, 0, 0));
    Step();
    // The move by code replaces the 0.02 travelled in the first step but keeps the velocity: 10 +
    // 1 * 0.02 = 10.02.
    EXPECT_TRUE(Near(rb.GetTransform().Position(), Vector3(10.02f, 0, 0), 1e-4f));
}

// A small scene with falling bodies and a trigger, run from scratch; its log of contacts and the
// final placements as text.
std::string RunPile() {
    AssetDatabase assets(EmptyAssetFolder());
    World world;
    world.SetAssets(&assets);
    // Nothing calls physics directly: constructing it on the world is what makes world.Step
    // simulate. Declared last of the three, it is destroyed before the world and the assets.
    PhysicsWorld physics(world);
    std::vector<std::string> lines;
    ContactLog::Lines = &lines;
    GameObject& floor = world.CreateGameObject("Floor");
    floor.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().Size = Vector3(20, 1, 20);
    floor.AddComponent<ContactLog>();
    GameObject& zone = world.CreateGameObject("Zone");
    zone.GetTransform().SetPosition(Vector3(0, 1, 0));
    zone.AddComponent<BoxCollider>().Size = Vector3(3, 2, 3);
    zone.GetComponent<BoxCollider>()->IsTrigger = true;
    zone.AddComponent<ContactLog>();
    std::vector<Transform*> pieces;
    for (int i = 0; i < 12; ++i) {
        GameObject& go = world.CreateGameObject("P" + std::to_string(i));
        // Pieces start 1.1 apart in height, with small sideways offsets and differing tilts so
        // that they tumble. Piece 7 starts at (0.3, 9.2, 0.2).
        go.GetTransform().SetPosition(Vector3(0.3f * (i % 3), 1.5f + 1.1f * i, 0.2f * (i % 2)));
        go.GetTransform().SetRotation(Math::Euler(7.0f * i, 11.0f * i, 0));
        if (i % 2)
            go.AddComponent<SphereCollider>().Radius = 0.4f;
        else
            go.AddComponent<BoxCollider>().Size = Vector3(0.8f);
        go.AddComponent<Rigidbody>();
        go.AddComponent<ContactLog>();
        pieces.push_back(&go.GetTransform());
    }
    std::ostringstream out;
    for (int step = 0; step < 200; ++step) {
        // Cleared before each step so that every line is written once, under the step that
        // produced it.
        lines.clear();
        world.Step(0.02f);
        for (const std::string& l : lines)
            out << step << ' ' << l << '\n';
    }
    for (Transform* t : pieces) {
        const Vector3 p = t->Position();
        const Quaternion q = t->Rotation();
        // The stream's default precision is six significant digits, so runs are compared to that
        // precision and not bit by bit.
        out << p.x << ' ' << p.y << ' ' << p.z << ' ' << q.x << ' ' << q.y << ' ' << q.z << ' ' << q.w
            << '\n';
    }
    // The list is a local; the static pointer must not outlive it.
    ContactLog::Lines = nullptr;
    return out.str();
}

TEST(PhysicsDeterminism, TheSameSceneGivesTheSameContactsAndPlacementsEveryRun) {
    const std::string first = RunPile();
    // Two empty logs would also be equal, so both kinds of contact must really occur.
    EXPECT_NE(first.find("CollisionEnter"), std::string::npos);
    EXPECT_NE(first.find("TriggerEnter"), std::string::npos);
    EXPECT_EQ(RunPile(), first);
}

} // namespace
