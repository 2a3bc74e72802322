/*
 * Casts rays through a real physics world and checks which hit the caster accepts, what it reports
 * when it accepts none, how many hits it examines and which layers it queries. The tests line
 * boxes up on +Z, set the caster's fields and cast from the origin. The helper stores handles in
 * creation order, so they can serve as the ignore list. No test relies on hits arriving sorted by
 * distance.
 */
#include "game/weapons/Raycaster.h"

#include "engine/physics/BoxCollider.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;
using ColliderRef = Engine::Handle<Engine::Collider>;

namespace {

class RaycasterTest : public WeaponsTestWorld {
protected:
    RaycasterTest() { EnablePhysics(); }

    // A unit box on the ray's line (+Z from the origin) at distance z.
    Engine::BoxCollider& Box(float z, int layer = 0) {
        Engine::GameObject& go = world.CreateGameObject("Box" + std::to_string(boxes.size()));
        go.SetLayer(layer);
        go.GetTransform().SetPosition({0, 0, z});
        Engine::BoxCollider& box = go.AddComponent<Engine::BoxCollider>();
        boxes.push_back(&box);
        return box;
    }
    bool Cast(Raycaster& caster, Vector3& pos) { return caster.Raycast(Vector3(0), Vector3(0, 0, 1), pos); }

    std::vector<ColliderRef> boxes;
};

TEST_F(RaycasterTest, TheFirstAcceptableHitInQueryOrderWins) {
    Box(2);
    Box(4);
    Box(6);
    Raycaster caster;
    // Ignores the box at z = 4, so either of the other two may be accepted, depending on query
    // order.
    caster.IgnoreColliders = {boxes[1]};
    Vector3 pos;
    ASSERT_TRUE(Cast(caster, pos));
    ASSERT_FALSE(caster.HitCollidersAll.empty());
    EXPECT_EQ(caster.HitCollidersAll.back(), caster.HitCollider)
        << "examined up to and including the accepted one";
    // Writing i + 1 < size() leaves out the accepted last entry without subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < caster.HitCollidersAll.size(); ++i)
        EXPECT_EQ(caster.HitCollidersAll[i], boxes[1]) << "only ignored hits come before it";
    EXPECT_NE(caster.HitCollider, boxes[1]);
    const float z = caster.HitCollider->GetTransform().Position().z;
    EXPECT_TRUE(Near(pos, Vector3(0, 0, z - 0.5f), 1e-4f)) << "the hit point on the box's near face";
}

TEST_F(RaycasterTest, AllHitsIgnoredLeavesTheFarEndAndThePreviousHitCollider) {
    Box(2);
    Box(4);
    Raycaster caster;
    caster.MaxDistance = 50;
    Vector3 pos;
    ASSERT_TRUE(Cast(caster, pos));
    const ColliderRef before = caster.HitCollider;

    caster.IgnoreColliders = boxes;
    EXPECT_FALSE(Cast(caster, pos));
    EXPECT_TRUE(Near(pos, Vector3(0, 0, 50)));
    EXPECT_EQ(caster.HitCollider, before);
    std::vector<ColliderRef> examined = caster.HitCollidersAll;
    // Asserted before the comparison, because the three-iterator is_permutation reads as many
    // elements from boxes as examined holds.
    ASSERT_EQ(examined.size(), 2u);
    EXPECT_TRUE(std::is_permutation(examined.begin(), examined.end(), boxes.begin()));
}

TEST_F(RaycasterTest, OnlyTwentyHitsAreExamined) {
    // Centres 1.5 apart leave gaps of 0.5 between the unit boxes; the last stands at 2 + 1.5 * 24
    // = 38.
    for (int i = 0; i < 25; ++i)
        Box(2.0f + 1.5f * i);
    Raycaster caster;
    // With no hit acceptable the search can't end early, so the count shows the limit itself.
    caster.IgnoreColliders = boxes;
    Vector3 pos;
    EXPECT_FALSE(Cast(caster, pos));
    EXPECT_EQ(caster.HitCollidersAll.size(), 20u);
}

TEST_F(RaycasterTest, NamedLayersReplaceTheDefaultRaycastLayers) {
    const ColliderRef hidden = &Box(2, Engine::LayerMask::IgnoreRaycastLayer);
    const ColliderRef water = &Box(4, Engine::LayerMask::NameToLayer("Water"));
    Box(200); // beyond the reach
    Raycaster caster;
    Vector3 pos;
    ASSERT_TRUE(Cast(caster, pos));
    EXPECT_EQ(caster.HitCollider, water) << "the default layers leave out Ignore Raycast";
    EXPECT_EQ(caster.HitCollidersAll.size(), 1u);

    caster.Layers = {"Ignore Raycast"};
    ASSERT_TRUE(Cast(caster, pos));
    EXPECT_EQ(caster.HitCollider, hidden);
    EXPECT_EQ(caster.HitCollidersAll.size(), 1u);

    // No box is on this layer. The list held one entry after the previous cast, so finding it
    // empty shows that a cast doesn't keep old entries.
    caster.Layers = {"UI"};
    EXPECT_FALSE(Cast(caster, pos));
    EXPECT_TRUE(caster.HitCollidersAll.empty());
}

} // namespace
