#include "engine/physics/ParentConstraint.h"

#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Engine;
using namespace Engine::Testing;

namespace {

class ParentConstraintTest : public WorldFixture {
protected:
    ParentConstraintTest() {
        bone.SetPosition(Vector3(1, 2, 3));
        bone.SetRotation(Math::Euler(0, 90, 0));
        constraint.AddSource(ConstraintSource{&bone, 1, Vector3(0, 0, 2), Vector3(0, 0, 30)});
    }

    Transform& bone = world.CreateGameObject("Bone").GetTransform();
    GameObject& part = world.CreateGameObject("Part");
    ParentConstraint& constraint = part.AddComponent<ParentConstraint>();
};

TEST_F(ParentConstraintTest, TheObjectFollowsItsSourceWithTheOffsetsAsAChildWould) {
    Steps(1);
    // Two forward of a bone turned to +X is two along +X.
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(3, 2, 3), 1e-5f));
    EXPECT_TRUE(Near(part.GetTransform().Rotation(), Math::Euler(0, 90, 0) * Math::Euler(0, 0, 30), 1e-6f));

    bone.SetPosition(Vector3(0));
    bone.SetLocalScale(Vector3(2));
    Steps(1);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(4, 0, 0), 1e-5f));
}

TEST_F(ParentConstraintTest, AnInactiveConstraintLeavesTheObjectAlone) {
    constraint.IsActive = false;
    Steps(2);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(0), 1e-6f));
    constraint.Apply();
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(3, 2, 3), 1e-5f)) << "Apply works all the same";
}

TEST_F(ParentConstraintTest, SourcesBlendByWeightAndMissingOnesDoNotCount) {
    Transform& other = world.CreateGameObject("Other").GetTransform();
    other.SetPosition(Vector3(-3, 2, 3));
    other.SetRotation(Math::Euler(0, 90, 0));
    constraint.Sources[0].TranslationOffset = Vector3(0);
    constraint.Sources[0].RotationOffset = Vector3(0);
    constraint.AddSource(ConstraintSource{&other, 3});
    Transform& gone = world.CreateGameObject("Gone").GetTransform();
    constraint.AddSource(ConstraintSource{&gone, 5});
    world.DestroyImmediate(gone.GetGameObject());
    Steps(1);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(-2, 2, 3), 1e-5f));
    EXPECT_TRUE(Near(part.GetTransform().Rotation(), Math::Euler(0, 90, 0), 1e-6f));

    constraint.Weight = 0.5f;
    part.GetTransform().SetPosition(Vector3(0, 2, 3));
    constraint.Apply();
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(-1, 2, 3), 1e-5f))
        << "half way from where it was";
}

TEST_F(ParentConstraintTest, OffsetsFromTheCurrentPlacementKeepTheObjectWhereItIs) {
    part.GetTransform().SetPosition(Vector3(5, 5, 5));
    part.GetTransform().SetRotation(Math::Euler(10, 20, 30));
    constraint.SetOffsetsFromCurrentPlacement();
    Steps(1);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(5, 5, 5), 1e-5f));
    EXPECT_LT(Math::Angle(part.GetTransform().Rotation(), Math::Euler(10, 20, 30)), 1e-3f);
    bone.Translate(Vector3(0, 1, 0), Space::World);
    Steps(1);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(5, 6, 5), 1e-5f));
}

TEST_F(ParentConstraintTest, SourcesAreReadByIndex) {
    EXPECT_EQ(constraint.SourceCount(), 1);
    EXPECT_EQ(constraint.GetSource(0).SourceTransform.Get(), &bone);
    EXPECT_THROW(constraint.GetSource(1), std::out_of_range);
    EXPECT_THROW(constraint.GetSource(-1), std::out_of_range);
}

} // namespace
