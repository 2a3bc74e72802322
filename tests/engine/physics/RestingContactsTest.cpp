// Bodies at rest on a ground keep one contact: one Enter when they land, a Stay on every later step,
// no Exit while they rest; and a body that really leaves still exits within two steps.
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

using namespace Engine;
using namespace Engine::Testing;

namespace {

using Lines = std::vector<std::string>;

enum class Ground {
    Level, // an arena's ground: a flat 160 x 160 box under a scaled object, its top at y = -0.05
    Small, // a 4 x 1 x 4 box centred at the origin, its top at y = 0.5
};

enum class Shape { Ball, SmallBall, UprightCapsule, LyingCapsule };

struct RestingCase {
    const char* Name;
    Ground Floor;
    Shape Body;
    float X, Z;
};

void PrintTo(const RestingCase& c, std::ostream* os) { *os << c.Name; }

struct Tally {
    int Enters = 0, Stays = 0, Exits = 0;
    int FirstEnter = -1;
    int StepsWithoutStay = 0; // after the first Enter
};

class RestingContactsTest : public PhysicsFixture {
protected:
    float BuildGround(Ground kind) {
        if (kind == Ground::Small) {
            Box("Ground", Vector3(0), Vector3(4, 1, 4));
            return 0.5f;
        }
        GameObject& ground = Object("Ground", Vector3(0, -0.05f, 0));
        ground.GetTransform().SetLocalScale(Vector3(160, 1, 160));
        BoxCollider& box = ground.AddComponent<BoxCollider>();
        box.Center = Vector3(0, -0.5f, 0);
        box.Size = Vector3(1);
        return -0.05f;
    }

    // The body's collider, its lowest point 1 cm above `top`.
    Collider& BuildBody(Shape kind, Vector3 at, float top) {
        Collider* c = nullptr;
        switch (kind) {
        case Shape::Ball:
        case Shape::SmallBall: {
            const float r = kind == Shape::Ball ? 0.5f : 0.12f;
            c = &Sphere("Body", Vector3(at.x, top + r + 0.01f, at.z), r);
            break;
        }
        case Shape::UprightCapsule:
        case Shape::LyingCapsule: {
            const bool upright = kind == Shape::UprightCapsule;
            const float lowest = upright ? 0.9f : 0.3f;
            GameObject& go = Object("Body", Vector3(at.x, top + lowest + 0.01f, at.z));
            auto& capsule = go.AddComponent<CapsuleCollider>();
            capsule.Radius = 0.3f;
            capsule.Height = 1.8f;
            capsule.Direction = upright ? 1 : 0;
            c = &capsule;
            break;
        }
        }
        Body(*c, false);
        Listen(*c);
        return *c;
    }

    Tally Run(int steps) {
        Tally t;
        for (int i = 0; i < steps; ++i) {
            bool stayed = false;
            for (const std::string& line : Step()) {
                if (line.find("Enter") != std::string::npos) {
                    ++t.Enters;
                    if (t.FirstEnter < 0)
                        t.FirstEnter = i;
                } else if (line.find("Stay") != std::string::npos) {
                    ++t.Stays;
                    stayed = true;
                } else if (line.find("Exit") != std::string::npos) {
                    ++t.Exits;
                }
            }
            if (t.FirstEnter >= 0 && i > t.FirstEnter && !stayed)
                ++t.StepsWithoutStay;
        }
        return t;
    }
};

class RestingContacts : public RestingContactsTest, public testing::WithParamInterface<RestingCase> {};

TEST_P(RestingContacts, OneEnterThenAStayOnEveryStepAndNoExit) {
    const RestingCase& c = GetParam();
    const float top = BuildGround(c.Floor);
    BuildBody(c.Body, Vector3(c.X, 0, c.Z), top);
    const Tally t = Run(600);
    EXPECT_EQ(t.Enters, 1);
    EXPECT_EQ(t.Exits, 0);
    EXPECT_EQ(t.StepsWithoutStay, 0);
    EXPECT_GE(t.FirstEnter, 0);
    EXPECT_LT(t.FirstEnter, 10) << "it lands within a few steps";
}

INSTANTIATE_TEST_SUITE_P(
    Places, RestingContacts,
    testing::Values(RestingCase{"BallAtTheLevelsCentre", Ground::Level, Shape::Ball, 0, 0},
                    RestingCase{"BallOffTheLevelsCentre", Ground::Level, Shape::Ball, 3, 2},
                    RestingCase{"BallFarOut", Ground::Level, Shape::Ball, -7.3f, 11.6f},
                    RestingCase{"SmallBallOffCentre", Ground::Level, Shape::SmallBall, 5.5f, -4.25f},
                    RestingCase{"UprightCapsuleAtTheCentre", Ground::Level, Shape::UprightCapsule, 0, 0},
                    RestingCase{"UprightCapsuleOffCentre", Ground::Level, Shape::UprightCapsule, 3, 2},
                    RestingCase{"UprightCapsuleFarOut", Ground::Level, Shape::UprightCapsule, 9.1f, -12.7f},
                    RestingCase{"LyingCapsuleOffCentre", Ground::Level, Shape::LyingCapsule, -2.5f, 6},
                    RestingCase{"BallOnASmallBox", Ground::Small, Shape::Ball, 0.7f, -0.4f},
                    RestingCase{"UprightCapsuleOnASmallBox", Ground::Small, Shape::UprightCapsule, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// A resting body that really goes (thrown up, or put elsewhere by code) ends its contact within two
// steps of the first step that leaves it clear of the ground.
enum class Going { ThrownUp, PutElsewhere };

void PrintTo(Going g, std::ostream* os) { *os << (g == Going::ThrownUp ? "ThrownUp" : "PutElsewhere"); }

class LeavingTheGround : public RestingContactsTest, public testing::WithParamInterface<Going> {};

TEST_P(LeavingTheGround, ExitsWithinTwoStepsOfBeingClear) {
    const float top = BuildGround(Ground::Level);
    Collider& ball = BuildBody(Shape::SmallBall, Vector3(3, 0, 2), top);
    const Tally resting = Run(100);
    ASSERT_EQ(resting.Enters, 1);
    ASSERT_EQ(resting.Exits, 0);

    const float radius = static_cast<SphereCollider&>(ball).Radius;
    auto isClear = [&] { return ball.GetTransform().Position().y - radius > top + 0.005f; };
    if (GetParam() == Going::ThrownUp)
        ball.GetComponent<Rigidbody>()->AddForce(Vector3(0, 2, 0), ForceMode::VelocityChange);
    else
        ball.GetTransform().SetPosition(Vector3(3, 5, 2));
    int clearAt = isClear() ? 0 : -1, exitAt = -1, exits = 0;
    for (int i = 1; i <= 10; ++i) {
        for (const std::string& line : Step())
            if (line == "Body CollisionExit Ground") {
                exitAt = exitAt < 0 ? i : exitAt;
                ++exits;
            }
        if (clearAt < 0 && isClear())
            clearAt = i;
    }
    ASSERT_GE(clearAt, 0);
    EXPECT_EQ(exits, 1);
    EXPECT_GT(exitAt, clearAt);
    EXPECT_LE(exitAt, clearAt + 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheGround, testing::Values(Going::ThrownUp, Going::PutElsewhere),
                         [](const auto& info) { return testing::PrintToString(info.param); });

// Rolling off the edge of a small box: the contact holds while the ball rolls and touches, and ends
// once, within two steps of the ball's being clear of the box by more than a few millimetres.
TEST_F(RestingContactsTest, ABallRollingOffAnEdgeExitsOnceWhenClear) {
    BoxCollider& box = Box("Ground", Vector3(0), Vector3(4, 1, 4));
    SphereCollider& ball = Sphere("Body", Vector3(1, 1.0f, 0), 0.5f);
    Rigidbody& body = Body(ball, false);
    Listen(ball);
    ASSERT_EQ(Run(30).Exits, 0);
    body.SetVelocity(Vector3(1.5f, 0, 0));
    PlacedShape ground;
    ASSERT_TRUE(PlaceShape(box, WorldPose(box.GetTransform()), ground));
    int exits = 0, clearFor = 0;
    for (int i = 0; i < 150; ++i) {
        const Lines lines = Step();
        const float gap = SignedDistance(ground, ball.GetTransform().Position()) - ball.Radius;
        const bool exited = std::find(lines.begin(), lines.end(), "Body CollisionExit Ground") != lines.end();
        exits += exited ? 1 : 0;
        if (gap <= 0) {
            ASSERT_FALSE(exited) << "step " << i << ": an Exit while it touches";
        }
        clearFor = gap > 0.005f ? clearFor + 1 : 0;
        if (clearFor > 2) {
            ASSERT_EQ(exits, 1) << "step " << i << ": clear of the box for " << clearFor << " steps";
        }
    }
    EXPECT_EQ(exits, 1);
    EXPECT_LT(ball.GetTransform().Position().y, -1.0f) << "it fell off";
}

} // namespace
