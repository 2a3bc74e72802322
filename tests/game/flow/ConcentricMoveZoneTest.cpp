/*
 * Checks how a ring-shaped zone corrects a wanted position and how it shows its two circles,
 * through line renderers and debug gizmos. The fixture's zone keeps its default radii of 5 and 10
 * unless a test changes them. The last test pins the field names that data files use.
 */
#include "game/flow/ConcentricMoveZone.h"

#include "engine/object/Transform.h"
#include "engine/render/DebugDraw.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class ConcentricMoveZoneTest : public testing::Test {
protected:
    Engine::World world;
    ConcentricMoveZone& zone = world.CreateGameObject("Zone").AddComponent<ConcentricMoveZone>();
};

TEST_F(ConcentricMoveZoneTest, ClampsTheDistanceFromTheCentreToTheRing) {
    struct Case {
        Vector3 Wanted, Allowed;
    };
    // The offset is scaled to the nearer radius with its direction kept: (0, 30, 40) is 50 long,
    // so it shrinks by 10/50 to (0, 6, 8), which shows that height counts too. (-0.3, 0, 0.4) is
    // 0.5 long and grows tenfold. The centre has no direction and comes back unchanged.
    const Case cases[] = {
        {{2, 0, 0}, {5, 0, 0}},         {{0, 0, 12}, {0, 0, 10}}, {{6, 0, 6}, {6, 0, 6}},
        {{0, 0, 0}, {0, 0, 0}},         {{0, 3, -4}, {0, 3, -4}}, {{0, 30, 40}, {0, 6, 8}},
        {{-0.3f, 0, 0.4f}, {-3, 0, 4}},
    };
    const MoveZone& asZone = zone;
    for (const Case& c : cases)
        EXPECT_TRUE(Near(asZone.ProceedPosition(c.Wanted), c.Allowed, 1e-5f))
            << c.Wanted.x << ", " << c.Wanted.y << ", " << c.Wanted.z;
}

TEST_F(ConcentricMoveZoneTest, RingIsCentredOnTheZonesWorldPosition) {
    Engine::Transform& arena = world.CreateGameObject("Arena").GetTransform();
    arena.SetPosition({100, 0, 0});
    zone.GetTransform().SetParent(&arena);
    zone.GetTransform().SetLocalPosition({3, 1, -2});
    EXPECT_TRUE(Near(zone.ProceedPosition({103, 1, -2}), Vector3(103, 1, -2)));
    // The centre is at (103, 1, -2). A point 1 away is pushed out to 5, giving x 108; the next
    // one, 22 away, is pulled in to 10, giving z 8.
    EXPECT_TRUE(Near(zone.ProceedPosition({104, 1, -2}), Vector3(108, 1, -2), 1e-5f));
    EXPECT_TRUE(Near(zone.ProceedPosition({103, 1, 20}), Vector3(103, 1, 8), 1e-5f));
}

TEST_F(ConcentricMoveZoneTest, DrawLinesWritesBothCirclesIntoTheRenderersThatAreSet) {
    auto& inner = world.CreateGameObject("Inner").AddComponent<Engine::LineRenderer>();
    auto& outer = world.CreateGameObject("Outer").AddComponent<Engine::LineRenderer>();
    zone.MinRaduis = 4;
    zone.InnerLine = inner;
    zone.DrawLines();
    ASSERT_EQ(inner.PositionCount(), 101);
    EXPECT_EQ(outer.PositionCount(), 0);
    for (const Vector3& p : inner.Positions())
        EXPECT_NEAR(std::hypot(p.x, p.z), 4, 1e-5f);

    zone.OuterLine = outer;
    zone.DrawLines();
    ASSERT_EQ(outer.PositionCount(), 101);
    // The last of the 101 points repeats the first, which closes the circle.
    EXPECT_EQ(outer.GetPosition(100), outer.GetPosition(0));
    EXPECT_TRUE(Near(outer.GetPosition(0), Vector3(10, 0, 0)));

    world.DestroyImmediate(inner.GetGameObject());
    EXPECT_NO_THROW(zone.DrawLines()) << "a missing renderer is skipped";
}

TEST_F(ConcentricMoveZoneTest, GizmosDrawBothCirclesInBlueAroundTheZone) {
    // The debug line list is shared, so leftovers would upset the exact count below.
    Engine::DebugDraw::Clear();
    zone.GetTransform().SetPosition({0, 2, 0});
    zone.OnDrawGizmos();
    const auto& lines = Engine::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 400u);
    // The inner circle comes first in the list and the outer one last.
    EXPECT_NEAR(std::hypot(lines[0].From.x, lines[0].From.z), 5, 1e-5f);
    EXPECT_NEAR(std::hypot(lines[399].From.x, lines[399].From.z), 10, 1e-5f);
    for (const Engine::DebugLine& line : lines) {
        EXPECT_EQ(line.LineColor, Engine::Color::Blue());
        EXPECT_FLOAT_EQ(line.From.y, 2);
    }
    Engine::DebugDraw::Clear();
}

TEST(ConcentricMoveZoneFields, DataFilesNameTheFieldsAsDeclared) {
    std::vector<std::string> names;
    for (const auto& f : Engine::RecordOf<ConcentricMoveZone>().Fields)
        names.push_back(f.Name);
    // Spelling and order are both compared, so correcting a name such as MinRaduis fails here.
    EXPECT_EQ(names, (std::vector<std::string>{"MinRaduis", "MaxRadius", "InnerLine", "OuterLine"}));
}

} // namespace
