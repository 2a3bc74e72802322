/*
 * Checks that a constrained object takes its pose from weighted source transforms plus offsets.
 * The fixture ties a part to a turned bone; tests change sources, offsets, weights or parents, and
 * then let Steps run the constraint or call Apply directly. Expected poses are worked out by hand
 * or from the live source transforms. The last tests cover the case where nothing changed and the
 * object need not be written again.
 */
#include "engine/physics/ParentConstraint.h"

#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace Engine;
using namespace Engine::Testing;

namespace {

class ParentConstraintTest : public WorldFixture {
protected:
    // The members below are initialized before this body runs, so the bone and the constraint
    // already exist here. The source has weight 1, an offset of two along the bone's z axis and a
    // roll of 30 degrees.
    ParentConstraintTest() {
        bone.SetPosition(Vector3(1, 2, 3));
        bone.SetRotation(Math::Euler(0, 90, 0));
        constraint.AddSource(ConstraintSource{&bone, 1, Vector3(0, 0, 2), Vector3(0, 0, 30)});
    }

    Transform& bone = world.CreateGameObject("Bone").GetTransform();
    GameObject& part = world.CreateGameObject("Part");
    // Must stay declared after part, since members are initialized in declaration order.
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
    // The offset passes through the bone's scale as well: 2 * 2 = 4 along the turned axis, from
    // the origin.
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(4, 0, 0), 1e-5f));
}

TEST_F(ParentConstraintTest, AnInactiveConstraintLeavesTheObjectAlone) {
    constraint.IsActive = false;
    Steps(2);
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(0), 1e-6f));
    // IsActive holds back the work done during a step, while a direct call goes ahead regardless.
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
    // The blend is (1 * 1 + 3 * -3) / 4 = -2 along x. The destroyed source's weight of 5 is left
    // out of the divisor too; counted there, it would pull the result towards 0.
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(-2, 2, 3), 1e-5f));
    EXPECT_TRUE(Near(part.GetTransform().Rotation(), Math::Euler(0, 90, 0), 1e-6f));

    constraint.Weight = 0.5f;
    // With the constraint's own weight at 0.5, the object goes half the way from its present x of
    // 0 to the blended -2.
    part.GetTransform().SetPosition(Vector3(0, 2, 3));
    constraint.Apply();
    EXPECT_TRUE(Near(part.GetTransform().Position(), Vector3(-1, 2, 3), 1e-5f))
        << "half way from where it was";
}

TEST_F(ParentConstraintTest, OffsetsFromTheCurrentPlacementKeepTheObjectWhereItIs) {
    part.GetTransform().SetPosition(Vector3(5, 5, 5));
    part.GetTransform().SetRotation(Math::Euler(10, 20, 30));
    // Works out the offsets from where the object stands now, so the step that follows leaves it
    // in place. The object still follows: raising the bone by 1 raises it from 5 to 6.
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

// Once placed, a constraint whose inputs all stay the same need not place the object again; every
// input that does change must move it.
TEST_F(ParentConstraintTest, TheObjectFollowsEveryChangeOfItsSourcesOffsetsAndParents) {
    Transform& arm = world.CreateGameObject("Arm").GetTransform();
    Transform& holder = world.CreateGameObject("Holder").GetTransform();
    Transform& other = world.CreateGameObject("Other").GetTransform();
    bone.SetParent(&arm);
    part.GetTransform().SetParent(&holder);
    other.SetPosition(Vector3(-4, 0, 1));
    Transform& self = part.GetTransform();
    // This refers to an element of Sources, so it is not used again after the AddSource further
    // down, which may move the elements.
    ConstraintSource& source = constraint.Sources[0];
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up, and their order counts: "that transform goes under the bone" tests the
    // source only because the case before it made that transform the source.
    const std::vector<Case> cases = {
        {"nothing changes", [] {}},
        {"the bone's parent moves", [&] { arm.SetPosition(Vector3(0, 3, 0)); }},
        {"the bone's parent turns", [&] { arm.SetRotation(Math::Euler(0, 0, 45)); }},
        {"the bone scales", [&] { bone.SetLocalScale(Vector3(1, 3, 1)); }},
        {"the object's parent moves", [&] { holder.SetPosition(Vector3(7, 0, 0)); }},
        {"the object's parent turns", [&] { holder.SetRotation(Math::Euler(20, 0, 0)); }},
        {"the object is moved by someone else", [&] { self.SetPosition(Vector3(9, 9, 9)); }},
        {"the object is turned by someone else", [&] { self.SetRotation(Math::Euler(0, 0, 90)); }},
        {"the translation offset changes", [&] { source.TranslationOffset = Vector3(1, 0, 0); }},
        {"the rotation offset changes", [&] { source.RotationOffset = Vector3(0, 45, 0); }},
        {"the source is another transform", [&] { source.SourceTransform = &other; }},
        {"that transform goes under the bone", [&] { other.SetParent(&bone, false); }},
        {"the object goes under another parent", [&] { self.SetParent(&arm); }},
    };
    for (const Case& c : cases) {
        // The first step settles the constraint on the present state, so that the change is the
        // only thing the second step has to notice.
        Steps(1);
        c.change();
        Steps(1);
        // Read anew for each case, because one of them switches the source to another transform.
        const Transform& from = *source.SourceTransform.Get();
        EXPECT_TRUE(Near(self.Position(), from.TransformPoint(source.TranslationOffset), 1e-4f)) << c.what;
        EXPECT_TRUE(Near(self.Rotation(), from.Rotation() * Math::Euler(source.RotationOffset), 1e-5f)) << c.what;
    }

    // Another source joining with no weight, then given one: half way between the two.
    other.SetParent(nullptr);
    other.SetPosition(Vector3(-4, 0, 1));
    source.SourceTransform = &bone;
    source.TranslationOffset = Vector3(0);
    // With weight 0 the new source must not pull at all. Raising it to 1 below makes the weights
    // equal, which gives the midpoint.
    constraint.AddSource(ConstraintSource{&other, 0});
    Steps(1);
    EXPECT_TRUE(Near(self.Position(), bone.Position(), 1e-4f));
    constraint.Sources[1].Weight = 1;
    Steps(1);
    EXPECT_TRUE(Near(self.Position(), (bone.Position() + other.Position()) * 0.5f, 1e-4f));
    // The first source gone: the other alone.
    world.DestroyImmediate(bone.GetGameObject());
    Steps(1);
    EXPECT_TRUE(Near(self.Position(), other.Position(), 1e-4f));
}

TEST_F(ParentConstraintTest, APlacementThatStillHoldsIsNotWrittenAgain) {
    Steps(1);
    // Taken after the first step has placed the object, so that a write in the next three steps
    // would show as a change since this count.
    const uint64_t count = Transform::PlacementChanges();
    Steps(3);
    EXPECT_TRUE(part.GetTransform().IsPlacedAsAt(count));
    // Part weight blends from where the object is, so it moves on every application.
    constraint.Weight = 0.5f;
    part.GetTransform().SetPosition(Vector3(0));
    Steps(1);
    const Vector3 halfWay = part.GetTransform().Position();
    // From the origin towards (3, 2, 3), the first step reaches (1.5, 1, 1.5) and this one (2.25,
    // 1.5, 2.25). Skipping the work because the inputs are unchanged would be wrong at part
    // weight.
    Steps(1);
    EXPECT_FALSE(Near(part.GetTransform().Position(), halfWay, 1e-3f));
}

} // namespace
