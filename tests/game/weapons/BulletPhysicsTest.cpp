/*
 * Checks the ballistic formulas without a world: where a shot is after a time, how fast it is
 * then, and which launch velocities reach a target. The aiming call returns the number of
 * solutions and writes them to two outputs, the flatter one first. A table covers its edge cases,
 * and a general case is verified by feeding both solutions back into the position formula.
 */
#include "game/weapons/BulletPhysics.h"

#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

constexpr float Tolerance = 1e-5f;

TEST(BulletPhysicsTest, MotionIsTheClosedFormParabola) {
    const Vector3 start(1, 2, 3), velocity(4, 5, 6), gravity(0, -10, 0);
    // For y this is 2 + 5 * 0.5 - 10 * 0.25 / 2 = 3.25. The vertical speed is 5 - 10 * 0.5 = 0,
    // the top of the arc.
    EXPECT_TRUE(Near(BulletPhysics::PositionAtTime(start, velocity, gravity, 0.5f), Vector3(3, 3.25f, 6)));
    EXPECT_TRUE(Near(BulletPhysics::VelocityAtTime(velocity, gravity, 0.5f), Vector3(4, 0, 6)));
    EXPECT_TRUE(Near(BulletPhysics::PositionAtTime(start, velocity, gravity, 0), start));
}

// One aiming case, shot from the origin. Gravity is a positive downward strength, S0 and S1 are
// whole velocities, and a solution that does not exist is expected as zero.
struct Aim {
    const char* Name;
    Vector3 Target;
    float Speed;
    float Gravity;
    int Solutions;
    Vector3 S0;
    Vector3 S1;
};

// Lets a failure show the case by name instead of the bytes of the struct.
void PrintTo(const Aim& aim, std::ostream* os) { *os << aim.Name; }

class BallisticEdgeCases : public testing::TestWithParam<Aim> {};

TEST_P(BallisticEdgeCases, SolutionsAndVelocities) {
    const Aim& aim = GetParam();
    // Filled with 7 so that an expected zero proves the call wrote the output even without a
    // solution.
    Vector3 s0(7), s1(7);
    EXPECT_EQ(
        BulletPhysics::CalculateDirectionForTarget(Vector3(0), aim.Speed, aim.Target, aim.Gravity, s0, s1),
        aim.Solutions);
    EXPECT_TRUE(Near(s0, aim.S0, Tolerance));
    EXPECT_TRUE(Near(s1, aim.S1, Tolerance));
}

// v = 10, g = 10: the farthest reach on flat ground is v^2 / g = 10 (D exactly 0 there, at 45 degrees).
const float Diag = 10 * std::sqrt(0.5f);
// Straight up the reach is v^2 / 2g = 5, so a height of 3 is hit and 6 is not. For the last case
// v^4 - g(g x^2 + 2 y v^2) is 10000 - 10(1440 - 1000) = 5600, which is positive, while at height 0
// it would be -4400.
INSTANTIATE_TEST_SUITE_P(
    BulletPhysicsTest, BallisticEdgeCases,
    testing::Values(Aim{"OutOfReach", {20, 0, 0}, 10, 10, 0, {0, 0, 0}, {0, 0, 0}},
                    Aim{"DiscriminantZero", {0, 0, 10}, 10, 10, 1, {0, Diag, Diag}, {0, 0, 0}},
                    Aim{"StraightAboveInReach", {0, 3, 0}, 10, 10, 1, {0, 10, 0}, {0, 0, 0}},
                    Aim{"StraightAboveOutOfReach", {0, 6, 0}, 10, 10, 0, {0, 0, 0}, {0, 0, 0}},
                    Aim{"StraightBelow", {0, -3, 0}, 10, 10, 2, {0, -10, 0}, {0, 10, 0}},
                    Aim{"AtTheStart", {0, 0, 0}, 10, 10, 2, {0, 0, 0}, {0, 10, 0}},
                    Aim{"NoGravityIgnoresHeight", {3, 4, 0}, 10, 0, 2, {10, 0, 0}, {0, 10, 0}},
                    // Out of reach on flat ground, reachable from above.
                    Aim{"BelowWidensTheReach",
                        {12, -5, 0},
                        10,
                        10,
                        2,
                        {9.787078f, 2.052583f, 0},
                        {5.658953f, 8.244771f, 0}}),
    [](const testing::TestParamInfo<Aim>& info) { return std::string(info.param.Name); });

TEST(BulletPhysicsTest, BothSolutionsPassThroughTheTarget) {
    const Vector3 start(1, 2, -3), target(6, 0.5f, 4);
    const float speed = 12, gravity = 9.81f;
    Vector3 s0, s1;
    ASSERT_EQ(BulletPhysics::CalculateDirectionForTarget(start, speed, target, gravity, s0, s1), 2);
    EXPECT_NEAR(std::sqrt(s0.x * s0.x + s0.y * s0.y + s0.z * s0.z), speed, 1e-4f);
    EXPECT_LT(s0.y, s1.y) << "s0 is the flatter shot";
    for (Vector3 s : {s0, s1}) {
        // The time at which the horizontal distance is covered, then the height there.
        const float horizontal = std::sqrt(s.x * s.x + s.z * s.z);
        // The 5 and 7 are the target minus the start in x and z: 6 - 1 and 4 - (-3). Horizontal
        // speed is constant, so distance over speed gives the time of arrival.
        const float distance = std::sqrt(5.0f * 5.0f + 7.0f * 7.0f);
        const float t = distance / horizontal;
        const Vector3 at = BulletPhysics::PositionAtTime(start, s, Vector3(0, -gravity, 0), t);
        EXPECT_TRUE(Near(at, target, 1e-3f));
    }
}

} // namespace
