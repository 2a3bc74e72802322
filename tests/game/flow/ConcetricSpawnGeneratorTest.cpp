/*
 * Checks random placement of spawn points in a ring: the radii come from the linked zone, the
 * centre from the generator's own transform. SpawnAll refills SpawnPositions, TryGetSpawnPlace
 * adds a single point or reports failure, and the tests measure the resulting list. The random
 * state is global, so it is seeded before each test to keep results repeatable.
 */
#include "game/flow/ConcetricSpawnGenerator.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/random/Random.h"
#include "engine/render/DebugDraw.h"
#include "engine/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

namespace {

// Tolerance for rounding in the radius and spacing checks.
constexpr float Slack = 1e-4f;

class ConcetricSpawnGeneratorTest : public testing::Test {
protected:
    // Runs after the members below are built, in their declared order: the world first, since it
    // creates the zone and the generator.
    ConcetricSpawnGeneratorTest() {
        generator.MoveZone = zone;
        Engine::Random::InitState(1234);
    }

    // Compares each pair once. With fewer than two points the result stays infinite, so the
    // spacing check passes for them.
    float ClosestPair() const {
        float closest = Engine::Math::Infinity;
        const auto& points = generator.SpawnPositions;
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 1; j < points.size(); ++j)
                closest = std::min(closest, Engine::Math::Distance(points[i], points[j]));
        return closest;
    }
    // Every point lies on the generator's plane within the radii, and no two are closer than the
    // spacing.
    void ExpectPlacement(float nearest, float farthest, float spacing) const {
        const Vector3 center = generator.GetTransform().Position();
        for (const Vector3& p : generator.SpawnPositions) {
            EXPECT_FLOAT_EQ(p.y, center.y);
            const float r = Engine::Math::Distance(p, center);
            EXPECT_GE(r, nearest - Slack);
            EXPECT_LE(r, farthest + Slack);
        }
        EXPECT_GE(ClosestPair(), spacing - Slack);
    }

    Engine::World world;
    ConcentricMoveZone& zone = world.CreateGameObject("Zone").AddComponent<ConcentricMoveZone>();
    ConcetricSpawnGenerator& generator =
        world.CreateGameObject("Placer").AddComponent<ConcetricSpawnGenerator>();
};

TEST_F(ConcetricSpawnGeneratorTest, DefaultsPlaceTenPointsBetween6Point2And8Point8AtLeast1Point4Apart) {
    generator.SpawnAll();
    EXPECT_EQ(generator.SpawnPositions.size(), 10u);
    // The zone's radii of 5 and 10 are each drawn in by 1.2, which leaves 6.2 to 8.8.
    ExpectPlacement(6.2f, 8.8f, 1.4f);
}

// One run of ten points may miss the ends of the range. Over 40 seeds, some point must come within
// 0.1 of each end, which would fail if radii bunched up in the middle.
TEST_F(ConcetricSpawnGeneratorTest, RadiiUseTheWholeRangeOverManyRuns) {
    float nearest = 100, farthest = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Engine::Random::InitState(seed);
        generator.SpawnAll();
        ExpectPlacement(6.2f, 8.8f, 1.4f);
        for (const Vector3& p : generator.SpawnPositions) {
            // Magnitude equals the distance from the centre here because the generator stands at
            // the origin.
            nearest = std::min(nearest, Engine::Math::Magnitude(p));
            farthest = std::max(farthest, Engine::Math::Magnitude(p));
        }
    }
    EXPECT_LT(nearest, 6.3f);
    EXPECT_GT(farthest, 8.7f);
}

TEST_F(ConcetricSpawnGeneratorTest, CrowdedRingGetsFewerPointsPackedDownToTheSpacing) {
    zone.MaxRadius = 5.6f;
    // Even with no border distance the points stay 0.2 inside each radius: 5 becomes 5.2 and 5.6
    // becomes 5.4.
    generator.MinDistanceFromBorders = 0;
    generator.SpawnCount = 60;
    generator.SpawnAll();
    // A ring of radius about 5.3 has room for at most 2π·5.4 / 1.4 ≈ 24 points.
    EXPECT_LT(generator.SpawnPositions.size(), 26u);
    // More than the default ten must fit, which shows that the raised SpawnCount is used although
    // 60 is out of reach.
    EXPECT_GT(generator.SpawnPositions.size(), 10u);
    ExpectPlacement(5.2f, 5.4f, 1.4f);
    EXPECT_LT(ClosestPair(), 1.6f) << "points pack as close as the spacing allows";
}

TEST_F(ConcetricSpawnGeneratorTest, TryGetSpawnPlaceFailsOnceNoFreePlaceIsLeft) {
    // No two points in a ring with an outer limit of 8.8 can be more than 17.6 apart, so the first
    // point blocks every other place.
    generator.MinDistanceBetween = 100;
    EXPECT_TRUE(generator.TryGetSpawnPlace());
    EXPECT_FALSE(generator.TryGetSpawnPlace());
    EXPECT_EQ(generator.SpawnPositions.size(), 1u);

    generator.SpawnAll();
    EXPECT_EQ(generator.SpawnPositions.size(), 1u) << "SpawnAll starts from an empty list";
}

TEST_F(ConcetricSpawnGeneratorTest, PointsAreCentredOnTheGeneratorWithTheZonesRadii) {
    // Zone and generator stand far apart on purpose: points centred on the zone by mistake would
    // fail the radius check.
    zone.GetTransform().SetPosition({-50, 0, 0});
    generator.GetTransform().SetPosition({20, 3, 5});
    generator.SpawnAll();
    ASSERT_FALSE(generator.SpawnPositions.empty());
    ExpectPlacement(6.2f, 8.8f, 1.4f);
}

TEST_F(ConcetricSpawnGeneratorTest, SameSeedSamePoints) {
    generator.SpawnAll();
    const std::vector<Vector3> first = generator.SpawnPositions;
    // The first run used up random numbers, so the state is set back to the constructor's seed
    // before the second.
    Engine::Random::InitState(1234);
    generator.SpawnAll();
    EXPECT_EQ(generator.SpawnPositions, first);
}

TEST_F(ConcetricSpawnGeneratorTest, WithoutAZoneNothingIsPlacedAndOneWarningNamesTheGenerator) {
    generator.MoveZone = nullptr;
    // A leftover point shows that SpawnAll empties the list even when it cannot place anything.
    generator.SpawnPositions = {{1, 2, 3}};
    Engine::LogCapture log;
    generator.SpawnAll();
    EXPECT_TRUE(generator.SpawnPositions.empty());
    // Counted before the TryGetSpawnPlace call, so the single warning belongs to SpawnAll alone.
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "[ConcetricSpawnGenerator]"), 1);
    EXPECT_FALSE(generator.TryGetSpawnPlace());
}

TEST_F(ConcetricSpawnGeneratorTest, GizmosMarkEveryPointInTheGizmoColour) {
    Engine::DebugDraw::Clear();
    // The points are written by hand, so the drawing is tested without any random placement.
    generator.SpawnPositions = {{7, 0, 0}, {0, 0, -7}};
    generator.GizmoColor = Engine::Color::Red();
    generator.OnDrawGizmos();
    const auto& lines = Engine::DebugDraw::Lines();
    ASSERT_FALSE(lines.empty());
    size_t nearFirst = 0;
    for (const Engine::DebugLine& line : lines) {
        EXPECT_EQ(line.LineColor, Engine::Color::Red());
        const float toFirst = Engine::Math::Distance(line.From, {7, 0, 0});
        const float toSecond = Engine::Math::Distance(line.From, {0, 0, -7});
        // Each line must start exactly ItemRadius away from the nearer of the two points.
        EXPECT_NEAR(std::min(toFirst, toSecond), generator.ItemRadius, 1e-5f);
        nearFirst += toFirst < toSecond ? 1 : 0;
    }
    // Half of the lines belong to each point, so both markers are drawn with the same number of
    // lines.
    EXPECT_EQ(nearFirst * 2, lines.size());
    Engine::DebugDraw::Clear();
}

TEST(ConcetricSpawnGeneratorFields, DataFilesNameTheFieldsAsDeclared) {
    std::vector<std::string> names;
    for (const auto& f : Engine::RecordOf<ConcetricSpawnGenerator>().Fields)
        names.push_back(f.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"SpawnCount", "MinDistanceBetween", "MinDistanceFromBorders",
                                               "MoveZone", "ItemRadius", "GizmoColor", "SpawnPositions"}));
    EXPECT_EQ(ConcetricSpawnGenerator::Attemps, 100);
}

} // namespace
