/*
 * Checks how physics components take in data and turn it into shapes and bodies. One test
 * instantiates a JSON template, reads the fields back and queries the physics world for the
 * colliders. Another passes scales straight to ScaledShape, and the last builds a PhysicsWorld
 * over a scene that is already loaded, then steps it until a crate rests.
 */
#include "engine/EngineTypes.h"
#include "engine/log/Log.h"
#include "engine/physics/ParentConstraint.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Testing;

namespace {

class ComponentDataTest : public PhysicsFixture {
protected:
    // Template and scene text names component types as strings, so the types are registered before
    // a test body uses them.
    ComponentDataTest() { RegisterEngineTypes(); }
};

TEST_F(ComponentDataTest, ATemplateDeclaresColliderBodyAndConstraintFields) {
    ASSERT_TRUE(
        assets.AddTemplate("Part", R"({"objects": [{"name": "Part", "id": 1, "layer": 4, "components": [
        {"type": "BoxCollider", "fields": {"IsTrigger": true, "Center": [0, 1, 0], "Size": [2, 3, 4]}},
        {"type": "SphereCollider", "fields": {"Radius": 1.5, "Center": [1, 0, 0]}},
        {"type": "CapsuleCollider", "fields": {"Radius": 0.25, "Height": 3, "Direction": 2}},
        {"type": "Rigidbody", "fields": {"Mass": 4, "Drag": 0.5, "AngularDrag": 0.1, "UseGravity": false,
                                         "IsKinematic": true}},
        {"type": "ParentConstraint", "fields": {"IsActive": false, "Weight": 0.5, "Sources": [
            {"SourceTransform": 2, "Weight": 2, "TranslationOffset": [0, 0, 1], "RotationOffset": [0, 90, 0]}]}}
    ], "children": [{"name": "Bone", "id": 2}]}]})"));
    // Capturing starts after AddTemplate, so the error count below covers instantiation alone.
    LogCapture log;
    GameObject* part = world.Instantiate(assets.FindTemplate("Part"));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    auto& box = *part->GetComponent<BoxCollider>();
    EXPECT_TRUE(box.IsTrigger);
    EXPECT_EQ(box.Center, Vector3(0, 1, 0));
    EXPECT_EQ(box.Size, Vector3(2, 3, 4));
    EXPECT_FLOAT_EQ(part->GetComponent<SphereCollider>()->Radius, 1.5f);
    auto& capsule = *part->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule.Height, 3);
    EXPECT_EQ(capsule.Direction, 2);
    auto& rb = *part->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb.Mass, 4);
    EXPECT_FLOAT_EQ(rb.Drag, 0.5f);
    EXPECT_FALSE(rb.UseGravity);
    EXPECT_TRUE(rb.IsKinematic);
    auto& constraint = *part->GetComponent<ParentConstraint>();
    EXPECT_FALSE(constraint.IsActive);
    ASSERT_EQ(constraint.SourceCount(), 1);
    // Id 2 in the source data means the template's Bone, and must resolve to this instance's own
    // child.
    EXPECT_EQ(constraint.GetSource(0).SourceTransform.Get(), &part->ChildObject(0).GetTransform());
    EXPECT_EQ(constraint.GetSource(0).RotationOffset, Vector3(0, 90, 0));

    EXPECT_EQ(physics.ColliderCount(), 3) << "instantiated colliders join at once";
    EXPECT_EQ(physics.RigidbodyCount(), 1);
    std::array<Collider*, 4> found;
    // The probe lies inside the trigger box, and inside the sphere, whose centre is about 1.41
    // away with radius 1.5. The capsule runs along z at y = 0 with radius 0.25, which leaves the
    // probe 0.65 clear, so two of the three are found.
    EXPECT_EQ(physics.OverlapSphere(Vector3(0, 1, 0), 0.1f, found.data(), 4, LayerMask::GetMask("Water")), 2);
}

TEST_F(ComponentDataTest, CapsulesLieAlongTheirDirectionAndScaleWithTheObject) {
    struct Case {
        int Direction;
        Vector3 Scale;
        ColliderShape Expected;
    };
    // Half height is half the scaled height less the radius: with the default height of 2, the
    // second case gives 1 * 2 - 0.5 = 1.5. The radius takes the larger factor across the axis, so
    // the third has 0.5 * 3 = 1.5, more than its half length of 1, and its half height stops at 0.
    // Direction 7 falls back to axis 1, and signs are dropped.
    const Case cases[] = {
        {1, Vector3(1), {ColliderShape::Kind::Capsule, Vector3(0.5f), 0.5f, 0.5f, 1}},
        {0, Vector3(2, 1, 1), {ColliderShape::Kind::Capsule, Vector3(0.5f), 0.5f, 1.5f, 0}},
        {2, Vector3(3, 1, 1), {ColliderShape::Kind::Capsule, Vector3(0.5f), 1.5f, 0.0f, 2}},
        {7, Vector3(-1, -2, 1), {ColliderShape::Kind::Capsule, Vector3(0.5f), 0.5f, 1.5f, 1}},
    };
    for (const Case& c : cases) {
        CapsuleCollider capsule;
        capsule.Direction = c.Direction;
        ColliderShape shape;
        ASSERT_TRUE(capsule.ScaledShape(c.Scale, shape));
        EXPECT_EQ(shape.Axis, c.Expected.Axis) << c.Direction;
        EXPECT_FLOAT_EQ(shape.Radius, c.Expected.Radius) << c.Direction;
        EXPECT_FLOAT_EQ(shape.HalfHeight, c.Expected.HalfHeight) << c.Direction;
    }
    SphereCollider sphere;
    ColliderShape shape;
    ASSERT_TRUE(sphere.ScaledShape(Vector3(1, -3, 2), shape));
    EXPECT_FLOAT_EQ(shape.Radius, 1.5f) << "the largest factor, sign dropped";
    BoxCollider box;
    ASSERT_TRUE(box.ScaledShape(Vector3(1, -3, 2), shape));
    EXPECT_EQ(shape.HalfExtents, Vector3(0.5f, 1.5f, 1));
    // The base class has no shape of its own to report.
    Collider plain;
    EXPECT_FALSE(plain.ScaledShape(Vector3(1), shape));
}

TEST_F(ComponentDataTest, APhysicsWorldMadeLaterTakesInWhatIsAlreadyEnabled) {
    ASSERT_TRUE(assets.AddScene("Yard", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"Size": [10, 1, 10]}}]},
        {"name": "Crate", "position": [0, 2, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Off", "active": false, "components": [{"type": "SphereCollider"}]}]})"));
    World yard;
    yard.SetAssets(&assets);
    ASSERT_TRUE(yard.LoadSceneNow("Yard"));
    PhysicsWorld yardPhysics(yard);
    // The scene holds three colliders, but the one on the inactive object does not count.
    EXPECT_EQ(yardPhysics.ColliderCount(), 2);
    EXPECT_EQ(yardPhysics.RigidbodyCount(), 1);
    // 150 steps of 0.02 s give the crate 3 s to fall and settle. The floor's top is at -0.5 + 0.5
    // = 0, so a unit crate rests with its centre at 0.5.
    for (int i = 0; i < 150; ++i)
        yard.Step(0.02f);
    EXPECT_NEAR(yard.Find("Crate")->GetTransform().Position().y, 0.5f, 0.02f);
}

} // namespace
