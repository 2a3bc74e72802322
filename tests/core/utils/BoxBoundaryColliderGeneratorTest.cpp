/*
 * Generates wall colliders around a box and checks their names, sizes and places. Each test sets
 * the options on the generator first and then calls Generate, which creates the walls as children
 * of the generator's object. The helpers read those children back by index, so the checks depend
 * on the order in which the faces are generated.
 */
#include "core/utils/BoxBoundaryColliderGenerator.h"

#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovarin::Core::BoxBoundaryColliderGenerator;
using BoxFace = BoxBoundaryColliderGenerator::BoxFace;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class BoxBoundaryColliderGeneratorTest : public Engine::Testing::WorldFixture {
protected:
    BoxBoundaryColliderGenerator& generator =
        world.CreateGameObject("Bounds").AddComponent<BoxBoundaryColliderGenerator>();

    std::vector<std::string> WallNames() const {
        std::vector<std::string> names;
        for (Engine::Transform* child : generator.GetTransform().Children())
            names.push_back(child->GetGameObject().Name());
        return names;
    }
    // Valid only after Generate has made a wall at this index, counted in the order WallNames
    // returns.
    Engine::BoxCollider& Wall(size_t index) const {
        return *generator.GetTransform().GetChild(index).GetGameObject().GetComponent<Engine::BoxCollider>();
    }
};

TEST_F(BoxBoundaryColliderGeneratorTest, AFloorAloneIsOneOverlappingWallWhoseTopIsTheBoxsBottom) {
    generator.FaceFlags = BoxFace::XZ_Bottom;
    generator.Generate();
    ASSERT_EQ(WallNames(), std::vector<std::string>{"XZ_Bottom"});
    Engine::BoxCollider& floor = Wall(0);
    EXPECT_FALSE(floor.IsTrigger);
    // The default box measures 10 on each side. Overlapping adds the wall thickness of 1 at both
    // ends, so 10 + 2 * 1 = 12.
    EXPECT_TRUE(Near(floor.Size, Vector3(12, 1, 12)));
    // Position, collider centre and half the height are added up, so the check holds however the
    // offset is split between them. The box's bottom is at -10 / 2 = -5.
    const float top = floor.GetTransform().LocalPosition().y + floor.Center.y + floor.Size.y / 2;
    EXPECT_NEAR(top, -5, 1e-6f);
}

TEST_F(BoxBoundaryColliderGeneratorTest, WithoutOverlapTheWallsEndFlushWithTheEdges) {
    generator.OverlapEdges = false;
    generator.Generate();
    ASSERT_EQ(WallNames(), (std::vector<std::string>{"XZ_Top", "XZ_Bottom", "XY_Top", "XY_Bottom", "YZ_Top",
                                                     "YZ_Bottom"}));
    EXPECT_TRUE(Near(Wall(0).Size, Vector3(10, 1, 10)));
    EXPECT_TRUE(Near(Wall(2).Size, Vector3(10, 10, 1)));
    EXPECT_TRUE(Near(Wall(3).Size, Vector3(10, 10, 1)));
    EXPECT_TRUE(Near(Wall(4).Size, Vector3(1, 10, 10)));
    EXPECT_TRUE(Near(Wall(5).Size, Vector3(1, 10, 10)));
    // Each wall's inner face on the box's face, extending outwards.
    EXPECT_TRUE(Near(Wall(4).GetTransform().LocalPosition() + Wall(4).Center, Vector3(5.5f, 0, 0)));
    // The centre lies half the box plus half the wall from the middle: 10 / 2 + 1 / 2 = 5.5,
    // negative for a bottom face.
    EXPECT_TRUE(Near(Wall(3).GetTransform().LocalPosition() + Wall(3).Center, Vector3(0, 0, -5.5f)));
}

TEST_F(BoxBoundaryColliderGeneratorTest, GeneratingTwiceLeavesOneSetAlignedWithTheWorld) {
    // The parent is turned and doubled in size, so the walls have to cancel both to end up
    // unrotated with a world scale of 1.
    generator.GetTransform().SetEulerAngles({0, 30, 0});
    generator.GetTransform().SetLocalScale({2, 2, 2});
    generator.Generate();
    // The second call replaces the first set: 6 children, not 12.
    generator.Generate();
    ASSERT_EQ(generator.GetTransform().ChildCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const Engine::Transform& wall = Wall(i).GetTransform();
        EXPECT_NEAR(Engine::Math::Angle(wall.Rotation(), Engine::Math::Identity()), 0, 1e-3f);
        EXPECT_TRUE(Near(wall.LossyScale(), Vector3(1), 1e-5f));
    }
    generator.Clear();
    EXPECT_EQ(generator.GetTransform().ChildCount(), 0u);
}

} // namespace
