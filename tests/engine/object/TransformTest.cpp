/*
 * Checks how transforms place objects in a hierarchy: local values combine up the parent chain
 * into world values, and world setters work back to local ones. The fixture builds named objects
 * in a world of its own, and the tests then move, turn, scale, reorder and reparent them. The
 * later tests cover the kept results: world values are read, something in the chain is changed,
 * and the values read again must match a computation made afresh from the local ones. A change
 * counter shared by all transforms tells whether a placement read earlier still holds, so tests
 * compare it with an earlier reading and not with a fixed number.
 */
#include "engine/object/Transform.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "tests/engine/math/MathAssertions.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Engine;
using Engine::Testing::Near;

namespace {

constexpr float Tolerance = 1e-5f;

// Each test gets a new fixture and so an empty world, which the checks on the sibling index of
// root objects rely on.
class TransformTest : public testing::Test {
protected:
    // Without a parent the new object becomes a root. The reference points into the fixture's
    // world and must not outlive it.
    Transform& Make(std::string name, Transform* parent = nullptr) {
        return world.CreateGameObject(std::move(name), parent).GetTransform();
    }
    // Lists direct children only, in sibling order; grandchildren do not appear.
    static std::vector<std::string> ChildNames(const Transform& t) {
        std::vector<std::string> out;
        for (Transform* c : t.Children())
            out.push_back(c->GetGameObject().Name());
        return out;
    }
    // Two rotations are the same when they turn the basis the same way (q and -q included).
    static testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b) {
        // Two axes settle a rotation, since the third is their cross product. The failing axis is
        // added to the message.
        testing::AssertionResult forward = Near(a * Vector3(0, 0, 1), b * Vector3(0, 0, 1), Tolerance);
        if (!forward)
            return forward << " (forward)";
        testing::AssertionResult up = Near(a * Vector3(0, 1, 0), b * Vector3(0, 1, 0), Tolerance);
        return up ? up : up << " (up)";
    }

    World world;
};

TEST_F(TransformTest, WorldPlacementGoesThroughARotatedAndScaledParent) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition(Vector3(1, 2, 3));
    parent.SetLocalRotation(Math::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2, 2, 2));
    // The child's offset is expressed in the parent's turned and doubled space: (1, 0, 0) becomes
    // 2 along -Z, so z is 3 - 2 = 1.
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition(Vector3(1, 0, 0));
    child.SetLocalRotation(Math::Euler(0, 90, 0));
    child.SetLocalScale(Vector3(1, 1, 3));

    // +90 yaw turns +X to -Z; the parent's scale doubles the offset.
    EXPECT_TRUE(Near(child.Position(), Vector3(1, 2, 1), Tolerance));
    // Both yaws are about the same axis and simply add: 90 + 90 = 180.
    EXPECT_TRUE(SameRotation(child.Rotation(), Math::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(child.Forward(), Vector3(0, 0, -1), Tolerance));
    EXPECT_TRUE(Near(child.LossyScale(), Vector3(2, 2, 6), Tolerance));
    // From the inside out: scale gives (0, 0, 3), the child's yaw (3, 0, 0), its offset (4, 0, 0),
    // the parent's scale (8, 0, 0), its yaw (0, 0, -8), and its position (1, 2, -5).
    EXPECT_TRUE(Near(child.TransformPoint(Vector3(0, 0, 1)), Vector3(1, 2, -5), Tolerance));
    EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(Vector3(3, -1, 2))), Vector3(3, -1, 2),
                     Tolerance));
    EXPECT_TRUE(Near(parent.TransformDirection(Vector3(0, 0, 1)), Vector3(1, 0, 0), Tolerance)) << "no scale";
    EXPECT_TRUE(Near(parent.TransformVector(Vector3(0, 0, 1)), Vector3(2, 0, 0), Tolerance)) << "scaled";

    // The setter undoes the parent in reverse order: (5, 5, 5) - (1, 2, 3) = (4, 3, 2), turned
    // back to (-2, 3, 4), then halved to (-1, 1.5, 2).
    child.SetPosition(Vector3(5, 5, 5));
    EXPECT_TRUE(Near(child.Position(), Vector3(5, 5, 5), Tolerance));
    EXPECT_TRUE(Near(child.LocalPosition(), Vector3(-1, 1.5f, 2), Tolerance));
    // To face straight ahead in the world, the child has to cancel the parent's yaw of 90 with
    // -90.
    child.SetRotation(Math::Identity());
    EXPECT_TRUE(SameRotation(child.LocalRotation(), Math::Euler(0, -90, 0)));
    EXPECT_TRUE(Near(child.Forward(), Vector3(0, 0, 1), Tolerance));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementOrTheLocalValues) {
    Transform& parent = Make("Parent");
    parent.SetLocalPosition(Vector3(1, 2, 3));
    parent.SetLocalRotation(Math::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2, 2, 2));
    Transform& mover = Make("Mover");
    mover.SetLocalPosition(Vector3(4, 0, 0));
    mover.SetLocalRotation(Math::Euler(30, 0, 0));

    // By default the world placement is kept and the local values are rewritten to suit the new
    // parent.
    mover.SetParent(&parent);
    EXPECT_EQ(mover.Parent(), &parent);
    EXPECT_TRUE(Near(mover.Position(), Vector3(4, 0, 0), Tolerance));
    EXPECT_TRUE(SameRotation(mover.Rotation(), Math::Euler(30, 0, 0)));
    EXPECT_TRUE(Near(mover.LossyScale(), Vector3(1, 1, 1), Tolerance));
    EXPECT_TRUE(Near(mover.LocalScale(), Vector3(0.5f, 0.5f, 0.5f), Tolerance));
    // (4, 0, 0) - (1, 2, 3) = (3, -2, -3), turned back by the parent's yaw to (3, -2, 3), then
    // halved.
    EXPECT_TRUE(Near(mover.LocalPosition(), Vector3(1.5f, -1, 1.5f), Tolerance));

    // For a root, local and world values are the same, so leaving the parent brings the starting
    // numbers back.
    mover.SetParent(nullptr);
    EXPECT_EQ(mover.Parent(), nullptr);
    EXPECT_TRUE(Near(mover.LocalPosition(), Vector3(4, 0, 0), Tolerance));
    EXPECT_TRUE(Near(mover.LocalScale(), Vector3(1, 1, 1), Tolerance));

    // With false the local values stay and the object jumps: 4 along X is doubled to 8 and turned
    // to -Z.
    mover.SetParent(&parent, false);
    EXPECT_TRUE(Near(mover.LocalPosition(), Vector3(4, 0, 0), Tolerance));
    EXPECT_TRUE(SameRotation(mover.LocalRotation(), Math::Euler(30, 0, 0)));
    EXPECT_TRUE(Near(mover.Position(), Vector3(1, 2, 3 - 8), Tolerance));
    EXPECT_EQ(mover.GetGameObject().Path(), "Parent/Mover");
}

TEST_F(TransformTest, ChildrenAndRootsKeepTheirSiblingOrder) {
    Transform& parent = Make("Parent");
    Transform& a = Make("A", &parent);
    Transform& b = Make("B", &parent);
    Transform& c = Make("C", &parent);
    // A grandchild under B makes sure that child lists and indices count one level only.
    Make("Deep", &b);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(c.SiblingIndex(), 2);

    // Moving a child to an index takes it out and inserts it there; the others close up and keep
    // their relative order.
    c.SetSiblingIndex(0);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"C", "A", "B"}));
    c.SetAsLastSibling();
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"A", "B", "C"}));
    // An index past the end means the last place.
    a.SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(&parent.GetChild(0), &b);

    Transform& other = Make("Other");
    // Roots have sibling indices too: Parent was made first and holds 0. Moving Other to the front
    // pushes it to 1.
    EXPECT_EQ(other.SiblingIndex(), 1);
    other.SetSiblingIndex(0);
    EXPECT_EQ(parent.SiblingIndex(), 1);
    a.SetParent(&other);
    EXPECT_EQ(ChildNames(parent), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(a.SiblingIndex(), 0);

    // The path is relative to the object it is called on and separated by slashes; if a name along
    // it has no match, the result is null.
    EXPECT_EQ(parent.Find("B/Deep")->GetGameObject().Name(), "Deep");
    EXPECT_EQ(parent.Find("B/Nobody"), nullptr);
    EXPECT_TRUE(parent.Find("B/Deep")->IsChildOf(parent));
    EXPECT_EQ(&parent.Find("B/Deep")->Root(), &parent);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    Transform& top = Make("Top");
    Transform& middle = Make("Middle", &top);
    Transform& bottom = Make("Bottom", &middle);
    // The capture has to exist before the calls whose messages it counts.
    LogCapture log;
    // A loop in the parent chain would make every walk up to the root endless. Both calls, under a
    // grandchild and under itself, must log an error and leave the hierarchy as it was.
    top.SetParent(&bottom);
    middle.SetParent(&middle);
    EXPECT_EQ(log.Count(LogLevel::Error, "own descendant"), 2);
    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(bottom.GetGameObject().Path(), "Top/Middle/Bottom");
}

TEST_F(TransformTest, APlacementReadAtACountHoldsUntilSomethingUpTheChainChanges) {
    Transform& top = Make("Top");
    Transform& middle = Make("Middle", &top);
    Transform& bottom = Make("Bottom", &middle);
    Transform& aside = Make("Aside");
    struct Case {
        const char* what;
        Transform* changed;
        // A plain function pointer is enough because the object to change is passed in and the
        // lambdas capture nothing.
        void (*change)(Transform&);
        bool bottomHolds;
    };
    // The changes pile up from row to row. The three that must invalidate Bottom hit it directly,
    // at its parent and at its grandparent.
    const Case cases[] = {
        {"an unrelated object moves", &aside, [](Transform& t) { t.SetPosition(Vector3(1, 2, 3)); }, true},
        {"the object itself moves", &bottom, [](Transform& t) { t.SetLocalPosition(Vector3(0, 1, 0)); },
         false},
        {"a parent turns", &middle, [](Transform& t) { t.Rotate(Vector3(0, 90, 0)); }, false},
        {"the root scales", &top, [](Transform& t) { t.SetLocalScale(Vector3(2)); }, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, so changes from earlier rows are already included and Bottom
        // starts out valid.
        const uint64_t count = Transform::PlacementChanges();
        EXPECT_TRUE(bottom.IsPlacedAsAt(count)) << c.what;
        c.change(*c.changed);
        // The counter moves for any transform, even an unrelated one. Only the check up the
        // object's own chain tells whether its placement was affected.
        EXPECT_GT(Transform::PlacementChanges(), count) << c.what;
        EXPECT_EQ(bottom.IsPlacedAsAt(count), c.bottomHolds) << c.what;
        // Once the count has been read again, the changed object is valid at the new value.
        EXPECT_TRUE(c.changed->IsPlacedAsAt(Transform::PlacementChanges())) << c.what;
    }
}

// Angles are in degrees, as pitch about X, yaw about Y and roll about Z, followed by the three
// axes the rotation should give.
struct AxesCase {
    Vector3 Euler;
    Vector3 Forward, Right, Up;
};

class TransformAxesTest : public TransformTest, public testing::WithParamInterface<AxesCase> {};

TEST_P(TransformAxesTest, ForwardRightAndUpFollowTheRotation) {
    const AxesCase& c = GetParam();
    Transform& t = Make("T");
    t.SetEulerAngles(c.Euler);
    EXPECT_TRUE(Near(t.Forward(), c.Forward, Tolerance));
    EXPECT_TRUE(Near(t.Right(), c.Right, Tolerance));
    EXPECT_TRUE(Near(t.Up(), c.Up, Tolerance));
}

// Each row turns about one axis at most, so the expected axes do not depend on the order in which
// the three angles are combined.
INSTANTIATE_TEST_SUITE_P(
    Rotations, TransformAxesTest,
    testing::Values(AxesCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                    AxesCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // yaw: clockwise from above
                    AxesCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, // pitch: nose down
                    AxesCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, // roll
                    AxesCase{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}));

TEST_F(TransformTest, TurningAndMovingInLocalOrWorldSpace) {
    Transform& t = Make("T");
    // After this yaw the object's own right axis is the world's -Z, so the same 90 degree turn
    // gives different results in local and world space.
    t.SetEulerAngles(Vector3(0, 90, 0));
    t.Rotate(Vector3(90, 0, 0)); // about its own right axis
    EXPECT_TRUE(Near(t.Forward(), Vector3(0, -1, 0), Tolerance));
    EXPECT_TRUE(Near(t.Up(), Vector3(1, 0, 0), Tolerance));

    t.SetEulerAngles(Vector3(0, 90, 0));
    // Forward already lies on the world's X axis and stays put; only up swings, from +Y to +Z.
    t.Rotate(Vector3(90, 0, 0), Space::World); // about the world's +X
    EXPECT_TRUE(Near(t.Forward(), Vector3(1, 0, 0), Tolerance));
    EXPECT_TRUE(Near(t.Up(), Vector3(0, 0, 1), Tolerance));

    t.SetEulerAngles(Vector3(0, 90, 0));
    // Local +Z is world +X here, so this moves along X; the same vector in world space then adds 2
    // to z.
    t.Translate(Vector3(0, 0, 2));
    EXPECT_TRUE(Near(t.Position(), Vector3(2, 0, 0), Tolerance));
    t.Translate(Vector3(0, 0, 2), Space::World);
    EXPECT_TRUE(Near(t.Position(), Vector3(2, 0, 2), Tolerance));

    // The direction need not be a unit vector: equal parts down and ahead give a pitch of 45
    // degrees.
    t.SetForward(Vector3(0, -1, 1));
    EXPECT_TRUE(Near(t.EulerAngles(), Vector3(45, 0, 0), 1e-4f));
    // The target is given relative to the current position, so only the direction (1, 0, 1)
    // matters: a yaw of 45, with the earlier pitch gone.
    t.LookAt(t.Position() + Vector3(1, 0, 1));
    EXPECT_TRUE(Near(t.EulerAngles(), Vector3(0, 45, 0), 1e-4f));
}

} // namespace

namespace {

// The world matrix as the chain of local placements gives it, computed afresh.
Matrix4x4 ChainMatrix(const Transform& t) {
    // Read from right to left: a point is scaled first, then turned, then moved.
    const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                            glm::scale(Matrix4x4(1.0f), t.LocalScale());
    // The parent's finished matrix is multiplied from the left. Float products depend on grouping,
    // so this order matters to the exact comparison made below.
    return t.Parent() ? ChainMatrix(*t.Parent()) * local : local;
}

TEST_F(TransformTest, KeptWorldMatricesFollowEveryChangeUpAndAcrossTheHierarchy) {
    Transform& root = Make("Root");
    Transform& mid = Make("Mid", &root);
    Transform& leaf = Make("Leaf", &mid);
    Transform& other = Make("Other");
    leaf.SetLocalPosition(Vector3(0, 0, 1));
    mid.SetLocalPosition(Vector3(1, 0, 0));
    other.SetLocalPosition(Vector3(0, 5, 0));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change starts from the state the previous one left, so reordering the rows changes what
    // they test.
    const std::vector<Case> cases = {
        {"nothing changed", [] {}},
        {"the root moves", [&] { root.SetLocalPosition(Vector3(3, 0, 0)); }},
        {"the root turns", [&] { root.SetLocalRotation(Math::Euler(0, 90, 0)); }},
        {"the middle scales", [&] { mid.SetLocalScale(Vector3(2, 1, 1)); }},
        {"the leaf moves in world space", [&] { leaf.SetPosition(Vector3(-1, 2, 4)); }},
        {"the middle goes under another root", [&] { mid.SetParent(&other); }},
        {"that root turns", [&] { other.Rotate(Vector3(30, 0, 0)); }},
        {"the middle becomes a root, keeping its local values", [&] { mid.SetParent(nullptr, false); }},
        {"the leaf goes under the first root, keeping its world placement", [&] { leaf.SetParent(&root); }},
        {"the first root is turned to look somewhere", [&] { root.LookAt(Vector3(1, 1, 1)); }},
        {"every placement is set to the value it has",
         [&] {
             // Writing back equal values must leave the kept results correct, whether or not they
             // are computed again.
             for (Transform* t : {&root, &mid, &leaf, &other}) {
                 t->SetLocalPosition(t->LocalPosition());
                 t->SetLocalRotation(t->LocalRotation());
                 t->SetLocalScale(t->LocalScale());
             }
         }},
        {"the middle moves by the smallest step", [&] {
             Vector3 p = mid.LocalPosition();
             // Goes to the neighbouring float value, a change so small that a comparison with a
             // tolerance would take it for none and keep the old matrices.
             p.y = std::nextafter(p.y, 1.0f);
             mid.SetLocalPosition(p);
         }},
    };
    for (const Case& c : cases) {
        // Read first, so that every matrix, rotation and inverse is kept before the change.
        for (Transform* t : {&root, &mid, &leaf, &other})
            (void)t->Position(), (void)t->Rotation(), (void)t->InverseTransformPoint(Vector3(0.0f)),
                (void)t->InverseTransformDirection(Vector3(0.0f));
        c.change();
        // All four objects are checked after each change, since descendants must follow it and the
        // others must keep correct values.
        for (Transform* t : {&root, &mid, &leaf, &other}) {
            // Kept values are the very ones a fresh computation gives, to the bit.
            Quaternion chained = Quaternion(1, 0, 0, 0);
            std::vector<const Transform*> chain;
            // Inserting at the front puts the root first, the order in which the rotations have to
            // be multiplied.
            for (const Transform* up = t; up; up = up->Parent())
                chain.insert(chain.begin(), up);
            for (const Transform* link : chain)
                chained = chained * link->LocalRotation();
            // Compared exactly with a single step from the parent's world rotation; the product
            // over the whole chain is then checked with a tolerance.
            EXPECT_EQ(t->Rotation(), chain.size() == 1 ? t->LocalRotation() : t->Parent()->Rotation() * t->LocalRotation())
                << c.what << ": " << t->Name();
            EXPECT_TRUE(SameRotation(t->Rotation(), chained)) << c.what << ": " << t->Name();
            EXPECT_EQ(t->WorldToLocalMatrix(), glm::inverse(t->LocalToWorldMatrix())) << c.what << ": " << t->Name();
            // Exact only against the parent's own point transform. The translation column of the
            // matrix is reached by another path and may round differently, so it is compared with
            // a tolerance further down.
            EXPECT_EQ(t->Position(), t->Parent() ? t->Parent()->TransformPoint(t->LocalPosition()) : t->LocalPosition())
                << c.what << ": " << t->Name();
            EXPECT_EQ(t->LocalToWorldMatrix(), ChainMatrix(*t)) << c.what << ": " << t->Name();
            // Directions are turned back by the rotation alone, so neither scale nor position
            // takes part.
            EXPECT_EQ(t->InverseTransformDirection(Vector3(1, 2, 3)), Math::Inverse(t->Rotation()) * Vector3(1, 2, 3))
                << c.what << ": " << t->Name();
            // Matrices are stored by column, so index 3 is the translation. The 1 as fourth
            // component makes the translation apply to the point.
            const Matrix4x4 expected = ChainMatrix(*t);
            EXPECT_TRUE(Near(t->Position(), Vector3(expected[3]), Tolerance)) << c.what << ": " << t->Name();
            EXPECT_TRUE(Near(t->TransformPoint(Vector3(1, 2, 3)), Vector3(expected * Vector4(1, 2, 3, 1)), Tolerance))
                << c.what << ": " << t->Name();
        }
    }
}

TEST_F(TransformTest, SettingTheValueAPlacementHasCountsNoChangeButAnyOtherBitsDo) {
    Transform& root = Make("Root");
    Transform& leaf = Make("Leaf", &root);
    root.SetLocalPosition(Vector3(0, 1, 2));
    root.SetLocalRotation(Math::Euler(0, 30, 0));
    leaf.SetLocalScale(Vector3(2));
    // The stamp belongs to one transform and the count to all of them. Both are read after the
    // setup, so that only the calls below can move them.
    const uint64_t stamp = root.PlacementStamp();
    const uint64_t count = Transform::PlacementChanges();
    const Vector3 before = leaf.Position();

    // The same inputs give the same bits, so none of these four calls may count. The root's scale
    // was not set before, which makes 1 its starting value.
    root.SetLocalPosition(Vector3(0, 1, 2));
    root.SetLocalRotation(Math::Euler(0, 30, 0));
    root.SetLocalScale(Vector3(1));
    leaf.SetLocalScale(Vector3(2));
    EXPECT_EQ(Transform::PlacementChanges(), count);
    EXPECT_EQ(root.PlacementStamp(), stamp);
    EXPECT_TRUE(leaf.IsPlacedAsAt(count));

    // 0 and -0 compare equal but are other bits: the change counts.
    root.SetLocalPosition(Vector3(-0.0f, 1, 2));
    EXPECT_GT(Transform::PlacementChanges(), count);
    // Leaf itself was not touched; the change at its parent is enough to end its validity.
    EXPECT_FALSE(leaf.IsPlacedAsAt(count));
    // An equality test could not tell -0 from 0, so the sign bit is what proves the new value was
    // stored.
    EXPECT_TRUE(std::signbit(root.LocalPosition().x));

    // The root's own rotation does not turn its position, so Leaf shifts by the full 5 along world
    // X.
    root.SetLocalPosition(Vector3(5, 1, 2));
    EXPECT_TRUE(Near(leaf.Position(), before + Vector3(5, 0, 0), Tolerance));
}

} // namespace
