/*
 * Checks the random generator against fixed outputs, exact range ends and loose statistics.
 * Sequence and uniformity tests start from a fixed seed, so they see the same draws on each run
 * and cannot fail by chance. The helpers at the top go the other way: they choose the next raw
 * 32-bit output and build a state that produces it, which puts the range ends within one call. The
 * last test compares the global Random functions with a local generator that makes the same calls
 * in the same order.
 */
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

using namespace Engine;

namespace {

// A state whose next NextUInt() is `output`, found by undoing the xorshift steps. It lets a test reach
// the draws at the very ends of a range, which chance would take millions of tries to hit.
RandomGenerator::State StateYielding(uint32_t output) {
    // With the last state word 0, the step gives output = t ^ (t >> 8), where t = x ^ (x << 11).
    // Shifts of 8, 16 and 24 undo the first xor, and shifts of 11 and 22 the second; the next
    // terms would shift by 32 and 33, past the end of the word.
    uint32_t t = output;
    t ^= (output >> 8) ^ (output >> 16) ^ (output >> 24);
    const uint32_t x = t ^ (t << 11) ^ (t << 22);
    // The last word must stay 0, since its own bits would be mixed into the output. The two ones
    // do not affect the next draw, but they keep the state from being all zero when output is 0,
    // which SetState would replace with seed 0.
    return {{x, 1u, 1u, 0u}};
}

// Only the first draw is chosen; later ones follow from the rest of the state, so a test builds a
// new generator for each output it wants.
RandomGenerator Yielding(uint32_t output) {
    RandomGenerator generator;
    generator.SetState(StateYielding(output));
    return generator;
}

} // namespace

TEST(Random, PinnedSequenceForSeed) {
    // A change here means every recorded replay and seeded test run changes too.
    RandomGenerator generator(12345);
    const std::vector<uint32_t> expected{1165108165u, 1674106077u, 2795167292u, 40330380u, 3604939534u};
    for (uint32_t value : expected)
        EXPECT_EQ(generator.NextUInt(), value);

    // Restarting the seed makes Value() use the same draws as above, one per call: 1165108165 /
    // 2^32 is about 0.27127, the first expected float.
    generator.InitState(12345);
    EXPECT_FLOAT_EQ(generator.Value(), 0.27127280831336975f);
    EXPECT_FLOAT_EQ(generator.Value(), 0.38978320360183716f);
    EXPECT_FLOAT_EQ(generator.Value(), 0.6508006453514099f);

    RandomGenerator zero(0);
    EXPECT_EQ(zero.NextUInt(), 2407135599u);
    EXPECT_EQ(zero.NextUInt(), 70998536u);
}

// Two generators with one seed must agree draw by draw, and a saved state must resume in the
// middle of a sequence, not just at its start.
TEST(Random, SameSeedSameSequenceAndStateResumes) {
    RandomGenerator a(99);
    RandomGenerator b(99);
    RandomGenerator other(100);
    int differences = 0;
    for (int i = 0; i < 200; ++i) {
        const uint32_t fromA = a.NextUInt();
        EXPECT_EQ(fromA, b.NextUInt());
        if (fromA != other.NextUInt())
            ++differences;
    }
    // Different seeds may still coincide on a draw now and then, so a few matches out of 200 are
    // allowed.
    EXPECT_GT(differences, 190);

    const RandomGenerator::State saved = a.GetState();
    const Vector3 first = a.InsideUnitSphere();
    const int second = a.Range(0, 1000);
    a.SetState(saved);
    EXPECT_EQ(a.InsideUnitSphere(), first);
    EXPECT_EQ(a.Range(0, 1000), second);

    a.InitState(99);
    EXPECT_EQ(a.GetState(), RandomGenerator(99).GetState());
}

// A xorshift state of four zeros can only produce zeros for ever, so SetState must not keep it.
TEST(Random, AllZeroStateIsReplacedBySeedZero) {
    RandomGenerator generator(5);
    generator.SetState({{0, 0, 0, 0}});
    EXPECT_EQ(generator.GetState(), RandomGenerator(0).GetState());
}

// The lowest output must give exactly Min and the highest exactly Max, also when Min is the
// larger. From 0.1f to 0.3f rounding could miss the end, and from -FLT_MAX to FLT_MAX the
// difference Max - Min overflows a float to infinity.
TEST(Random, FloatsReachBothEndsExactly) {
    struct Case {
        uint32_t Output;
        float Min, Max, Expected;
    };
    const Case cases[] = {
        {0u, -2.5f, 7.0f, -2.5f},        {0xFFFFFFFFu, -2.5f, 7.0f, 7.0f},
        {0u, 7.0f, -2.5f, 7.0f},         {0xFFFFFFFFu, 7.0f, -2.5f, -2.5f},
        {0xFFFFFFFFu, 0.1f, 0.3f, 0.3f}, {0xFFFFFFFFu, -FLT_MAX, FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases) {
        RandomGenerator generator = Yielding(c.Output);
        EXPECT_EQ(generator.Range(c.Min, c.Max), c.Expected) << c.Output << " in " << c.Min << ", " << c.Max;
    }
    RandomGenerator low = Yielding(0u);
    EXPECT_EQ(low.Value(), 0.0f);
    RandomGenerator high = Yielding(0xFFFFFFFFu);
    EXPECT_EQ(high.Value(), 1.0f);
}

TEST(Random, FloatRangeStaysWithinBounds) {
    RandomGenerator generator(3);
    for (int i = 0; i < 10000; ++i) {
        const float forward = generator.Range(-2.5f, 7.0f);
        EXPECT_TRUE(forward >= -2.5f && forward <= 7.0f) << forward;
        const float reversed = generator.Range(7.0f, -2.5f);
        EXPECT_TRUE(reversed >= -2.5f && reversed <= 7.0f) << reversed;
        EXPECT_EQ(generator.Range(0.3f, 0.3f), 0.3f);
        const float value = generator.Value();
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
    }
}

// Min is included and Max is not, in either direction: (5, 2) counts down through 5, 4 and 3.
// Equal bounds return that bound. With at most three values per case, 300 draws are ample to see
// each one.
TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int Min, Max;
        std::set<int> Expected;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}}, {-3, 0, {-3, -2, -1}}, {5, 2, {3, 4, 5}}, {5, 5, {5}}, {-1, 0, {-1}},
    };
    RandomGenerator generator(11);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
            seen.insert(generator.Range(c.Min, c.Max));
        EXPECT_EQ(seen, c.Expected) << c.Min << ", " << c.Max;
    }
}

TEST(Random, IntRangeIsEvenAndHandlesTheWidestBounds) {
    RandomGenerator generator(21);
    int counts[3] = {0, 0, 0};
    const int draws = 30000;
    for (int i = 0; i < draws; ++i)
        ++counts[generator.Range(0, 3)];
    // Each value is expected 10000 times, give or take 600. The standard deviation is about 82, so
    // only a real bias gets past the margin.
    for (int count : counts)
        EXPECT_NEAR(count, draws / 3, draws / 50);

    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so the arithmetic has
        // to be done in a wider or unsigned type. The excluded end is INT_MAX here and INT_MIN
        // when the bounds are swapped.
        const int wide = generator.Range(INT_MIN, INT_MAX);
        EXPECT_NE(wide, INT_MAX);
        sawNegative = sawNegative || wide < 0;
        sawPositive = sawPositive || wide > 0;
        EXPECT_NE(generator.Range(INT_MAX, INT_MIN), INT_MIN);
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, InsideUnitCircleIsUniformInArea) {
    RandomGenerator generator(2024);
    const int draws = 20000;
    int innerHalfRadius = 0;
    int quadrants[4] = {0, 0, 0, 0};
    for (int i = 0; i < draws; ++i) {
        const Vector2 p = generator.InsideUnitCircle();
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        ASSERT_LE(length, 1.0f + 1e-6f);
        if (length < 0.5f)
            ++innerHalfRadius;
        // Negative x adds 1 and negative y adds 2, giving each quadrant its own index from 0 to 3.
        ++quadrants[(p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0)];
    }
    // Uniform in radius instead of area would put half the points inside radius 0.5.
    EXPECT_NEAR(innerHalfRadius / double(draws), 0.25, 0.02);
    for (int count : quadrants)
        EXPECT_NEAR(count / double(draws), 0.25, 0.02);
}

TEST(Random, SpherePointsAreUniform) {
    RandomGenerator generator(77);
    const int draws = 20000;
    Vector3 sum(0.0f);
    int upper = 0;
    int innerHalfRadius = 0;
    for (int i = 0; i < draws; ++i) {
        const Vector3 on = generator.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        sum += on;
        if (on.y > 0)
            ++upper;
        const Vector3 inside = generator.InsideUnitSphere();
        ASSERT_LE(glm::length(inside), 1.0f + 1e-5f);
        if (glm::length(inside) < 0.5f)
            ++innerHalfRadius;
    }
    // Directions spread evenly cancel out, so their mean is close to zero; a lean towards any side
    // would lengthen it.
    EXPECT_LT(glm::length(sum / float(draws)), 0.03f);
    EXPECT_NEAR(upper / double(draws), 0.5, 0.02);
    // Volume grows with the cube of the radius, so radius 0.5 holds 0.5^3 = 0.125 of the points.
    EXPECT_NEAR(innerHalfRadius / double(draws), 0.125, 0.015);
}

TEST(Random, ProgramWideGeneratorFollowsItsSeed) {
    Random::InitState(7);
    RandomGenerator reference(7);
    EXPECT_EQ(Random::Value(), reference.Value());
    EXPECT_EQ(Random::Range(-4, 9), reference.Range(-4, 9));
    EXPECT_EQ(Random::Range(1.0f, 2.0f), reference.Range(1.0f, 2.0f));
    EXPECT_EQ(Random::InsideUnitCircle(), reference.InsideUnitCircle());
    EXPECT_EQ(Random::OnUnitSphere(), reference.OnUnitSphere());
    EXPECT_EQ(Random::InsideUnitSphere(), reference.InsideUnitSphere());
    // Equal states at the end show that both sides also used up the same number of draws.
    EXPECT_EQ(Random::Generator().GetState(), reference.GetState());
    // The global generator outlives this test, so it is put back to a fixed seed.
    Random::InitState(0);
}
