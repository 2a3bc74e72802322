/*
 * Tests helpers that replace one component of a Transform's position, angles or scale, and helpers
 * that destroy all children of a Transform, either at the end of the frame or at once. The setters
 * run through one table whose rows pair a setter with the getter that reads its value back. The
 * destroy tests hang probes under the fixture's parent and read the order of their OnDestroy calls
 * from the shared call log.
 */
#include "core/utils/TransformExtensions.h"

#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Core::TransformExtensions;
using Engine::Transform;
using Engine::Vector3;
using Engine::Testing::AnglesNear;
using Engine::Testing::Near;

namespace {

class TransformExtensionsTest : public Engine::Testing::WorldFixture {
protected:
    // A child under a moved, turned and scaled parent, so world and local values differ.
    TransformExtensionsTest() {
        // A setter that mixed up world and local space would pass unnoticed under an identity
        // parent. The three scale factors of the child also differ, so writing the wrong axis
        // shows.
        parent.SetPosition({10, -4, 2});
        parent.SetRotation(Engine::Math::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({1, 2, 3});
        child.SetLocalEulerAngles({10, 20, 30});
        child.SetLocalScale({1, 3, 5});
    }

    // The declaration order matters: members are initialised from top to bottom, and the child's
    // initialiser uses parent. The world belongs to the base class and so exists before both.
    Transform& parent = world.CreateGameObject("Parent").GetTransform();
    Transform& child = world.CreateGameObject("Child", &parent).GetTransform();
};

// One row of the setter table. Read must return the same quantity that Set writes, and Axis is the
// index of the component that changes: 0 for x, 1 for y, 2 for z.
struct SetterCase {
    const char* Name;
    void (*Set)(Transform&, float);
    Vector3 (Transform::*Read)() const;
    int Axis;
    float Tolerance;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.Name; }

class TransformSetterTest : public TransformExtensionsTest, public testing::WithParamInterface<SetterCase> {};

// The expected vector is the value read beforehand with one component overwritten, so the
// comparison covers the new value and the two that must stay as they were.
TEST_P(TransformSetterTest, ReplacesOneComponentAndKeepsTheOthers) {
    const SetterCase& c = GetParam();
    Vector3 expected = (child.*c.Read)();
    expected[c.Axis] = 45;
    c.Set(child, 45);
    EXPECT_TRUE(Near((child.*c.Read)(), expected, c.Tolerance));
}

// World positions and angles pass through the parent's transform and back, and so get wider
// tolerances than local positions and scales, which are compared at 1e-6. The names become parts
// of test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AllSetters, TransformSetterTest,
    testing::Values(
        SetterCase{"PositionX", &TransformExtensions::SetPositionX, &Transform::Position, 0, 1e-4f},
        SetterCase{"PositionY", &TransformExtensions::SetPositionY, &Transform::Position, 1, 1e-4f},
        SetterCase{"PositionZ", &TransformExtensions::SetPositionZ, &Transform::Position, 2, 1e-4f},
        SetterCase{"LocalPositionX", &TransformExtensions::SetLocalPositionX, &Transform::LocalPosition, 0,
                   1e-6f},
        SetterCase{"LocalPositionY", &TransformExtensions::SetLocalPositionY, &Transform::LocalPosition, 1,
                   1e-6f},
        SetterCase{"LocalPositionZ", &TransformExtensions::SetLocalPositionZ, &Transform::LocalPosition, 2,
                   1e-6f},
        SetterCase{"EulerX", &TransformExtensions::SetEulerX, &Transform::EulerAngles, 0, 1e-3f},
        SetterCase{"EulerY", &TransformExtensions::SetEulerY, &Transform::EulerAngles, 1, 1e-3f},
        SetterCase{"EulerZ", &TransformExtensions::SetEulerZ, &Transform::EulerAngles, 2, 1e-3f},
        SetterCase{"LocalEulerX", &TransformExtensions::SetLocalEulerX, &Transform::LocalEulerAngles, 0,
                   1e-3f},
        SetterCase{"LocalEulerY", &TransformExtensions::SetLocalEulerY, &Transform::LocalEulerAngles, 1,
                   1e-3f},
        SetterCase{"LocalEulerZ", &TransformExtensions::SetLocalEulerZ, &Transform::LocalEulerAngles, 2,
                   1e-3f},
        SetterCase{"LocalScaleX", &TransformExtensions::SetLocalScaleX, &Transform::LocalScale, 0, 1e-6f},
        SetterCase{"LocalScaleY", &TransformExtensions::SetLocalScaleY, &Transform::LocalScale, 1, 1e-6f},
        SetterCase{"LocalScaleZ", &TransformExtensions::SetLocalScaleZ, &Transform::LocalScale, 2, 1e-6f}),
    [](const testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.Name); });

// Uses an object without a parent, so its world angles are its own. The first assertion stops the
// test if the starting angles do not read back as set, since the later comparison would then mean
// nothing.
TEST_F(TransformExtensionsTest, SetEulerXTurnsOnlyAboutX) {
    Transform& root = world.CreateGameObject("Root").GetTransform();
    root.SetEulerAngles({10, 20, 30});
    ASSERT_TRUE(AnglesNear(root.EulerAngles(), Vector3(10, 20, 30)));
    TransformExtensions::SetEulerX(root, 45);
    EXPECT_TRUE(AnglesNear(root.EulerAngles(), Vector3(45, 20, 30)));
}

TEST_F(TransformExtensionsTest, PositionSetterMovesInWorldSpaceUnderAParent) {
    TransformExtensions::SetPositionY(child, 6);
    EXPECT_NEAR(child.Position().y, 6, 1e-5f);
    // The parent's turn about y leaves heights alone, so the local value is (6 - (-4)) / 2 = 5.
    EXPECT_NEAR(child.LocalPosition().y, 5, 1e-5f) << "the parent is 4 below the origin and scaled twice";
}

TEST_F(TransformExtensionsTest, DestroyChildsAllRemovesEveryChildAtTheEndOfTheFrameLastFirst) {
    for (const char* name : {"A", "B", "C"})
        AddProbe(name, &parent);
    // Adding the probes may already have logged calls; clearing leaves just what the destruction
    // causes.
    calls.clear();
    TransformExtensions::DestroyChildsAll(parent);
    // The count is the three probes plus the fixture's own child, all still attached until the
    // frame ends.
    EXPECT_EQ(parent.ChildCount(), 4u) << "deferred";
    Steps(1);
    EXPECT_EQ(parent.ChildCount(), 0u);
    // The fixture's child goes too, but it carries no probe and so leaves no entry in the log.
    EXPECT_EQ(Engine::Testing::Only(calls, {"OnDestroy"}),
              (Engine::Testing::CallLog{"C.OnDestroy", "B.OnDestroy", "A.OnDestroy"}));
}

TEST_F(TransformExtensionsTest, DestroyChildsAllImmidietlyRemovesThemBeforeReturningLastFirst) {
    for (const char* name : {"A", "B"})
        AddProbe(name, &parent);
    Transform& grandchild = AddProbe("Grand", &child.GetGameObject().GetTransform()).GetTransform();
    // The reference must not be used once the object is destroyed; the handle can still be asked
    // and then reads as false.
    Engine::Handle<Transform> grandHandle(grandchild);
    calls.clear();
    TransformExtensions::DestroyChildsAllImmidietly(parent);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_FALSE(grandHandle) << "children's children go with them";
    // Grand comes last because it hangs under the fixture's child, which is the parent's first
    // child and so the last to be taken.
    EXPECT_EQ(Engine::Testing::Only(calls, {"OnDestroy"}),
              (Engine::Testing::CallLog{"B.OnDestroy", "A.OnDestroy", "Grand.OnDestroy"}));
}

TEST_F(TransformExtensionsTest, DestroyChildsAllImmidietlyCopesWithAChildThatTakesASiblingAlong) {
    Engine::Testing::Probe& first = AddProbe("First", &parent);
    AddProbe("Second", &parent);
    Engine::Testing::Probe& last = AddProbe("Last", &parent);
    // Destroying Last also removes First, so the parent loses two children in one step. A loop
    // that trusted a child count or index taken beforehand would then reach past the end or miss a
    // child.
    last.Actions["OnDestroy"] = [&](Engine::Testing::Probe&) {
        world.DestroyImmediate(first.GetGameObject());
    };
    calls.clear();
    TransformExtensions::DestroyChildsAllImmidietly(parent);
    EXPECT_EQ(parent.ChildCount(), 0u);
    // First is logged straight after Last because it is destroyed from within Last's OnDestroy,
    // and it appears once, so it is not destroyed a second time.
    EXPECT_EQ(Engine::Testing::Only(calls, {"OnDestroy"}),
              (Engine::Testing::CallLog{"Last.OnDestroy", "First.OnDestroy", "Second.OnDestroy"}));
}

} // namespace
