/*
 * Exercises Handle, a reference to an engine object that reads as null once its target is
 * destroyed, against a live World. The tests add probes through the fixture, take handles to them,
 * destroy the owning GameObject and check what the handles then report. Destroy takes effect at
 * the next Step while DestroyImmediate shows at once, so the order of destroying, stepping and
 * checking is part of what is tested.
 */
#include "engine/handle/Handle.h"

#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// No instance is ever created; only the type's name matters, for the error text and for
// ShortTypeName.
class Crate : public Behaviour {};

using HandleTest = WorldFixture;

TEST_F(HandleTest, ReadsNullOnceTheTargetIsDestroyed) {
    Probe& p = AddProbe("P");
    Handle<Probe> probe(p);
    Handle<GameObject> object(p.GetGameObject());
    Handle<Transform> transform(p.GetTransform());
    Handle<Probe> never;
    EXPECT_TRUE(probe && object && transform);
    EXPECT_EQ(probe.Get(), &p);
    EXPECT_FALSE(never);
    EXPECT_FALSE(never.WasSet());
    EXPECT_TRUE(never == nullptr);

    world.Destroy(p.GetGameObject());
    EXPECT_TRUE(probe) << "destruction is deferred to the end of the frame";
    world.Step(1.0f / 60.0f);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(object);
    EXPECT_FALSE(transform);
    EXPECT_EQ(probe.Get(), nullptr);
    EXPECT_TRUE(probe == nullptr);
    // WasSet separates a dead handle from one that never had a target: both equal nullptr, but
    // only the dead one answers true.
    EXPECT_TRUE(probe.WasSet());
}

TEST_F(HandleTest, ComparesByIdentity) {
    Probe& a = AddProbe("A");
    Probe& b = AddProbe("B");
    Handle<Probe> a1(a), a2(&a), b1(b);
    Handle<Behaviour> asBehaviour = a1;
    EXPECT_TRUE(a1 == a2);
    EXPECT_FALSE(a1 == b1);
    EXPECT_TRUE(a1 == &a);
    EXPECT_FALSE(a1 == &b);
    EXPECT_EQ(asBehaviour.Get(), &a);
    EXPECT_EQ(HandleCast<Probe>(asBehaviour), a1);
    // The cast goes by the object's real type. The component is a Probe, so casting to Transform
    // yields an empty handle, not a dead one.
    EXPECT_FALSE(HandleCast<Transform>(Handle<Component>(a)).WasSet());

    // a1 and a2 have the same target, so hash and equality must agree for three handles to fold
    // into two entries.
    std::unordered_set<Handle<Probe>> set{a1, a2, b1};
    EXPECT_EQ(set.size(), 2u);

    world.DestroyImmediate(a.GetGameObject());
    EXPECT_TRUE(a1 == a2) << "still the same (dead) target";
    EXPECT_FALSE(a1 == Handle<Probe>()) << "a dead handle is not an empty one";
}

TEST_F(HandleTest, CallingThroughADeadHandleThrowsANullReferenceNamingTheType) {
    Probe& p = AddProbe("P");
    Handle<Probe> probe(p);
    Handle<Transform> transform(p.GetTransform());
    EXPECT_EQ(probe->Tag(), "P");
    world.DestroyImmediate(p.GetGameObject());
    try {
        (void)probe->Tag();
        FAIL() << "no exception";
    } catch (const NullReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)*transform, NullReferenceError);
    // An empty handle has no object to ask for a name, so the text must come from the handle's
    // static type.
    try {
        (void)*Handle<Crate>();
        FAIL() << "no exception";
    } catch (const NullReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("the Crate is"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ShortTypeName<Handle<Crate>>(), "Handle<Crate>");
    EXPECT_THROW((void)Handle<GameObject>().Checked(), NullReferenceError);
}

TEST_F(HandleTest, AHandleToARecycledSlotDoesNotSeeTheNewObject) {
    Probe& old = AddProbe("Old");
    Handle<Probe> stale(old);
    const ObjectId oldId = old.Id();
    world.DestroyImmediate(old.GetGameObject());
    world.Step(1.0f / 60.0f);

    // Slots are reused; make objects until something lands in the old probe's slot.
    Object* occupant = nullptr;
    // The slot may go to the new GameObject or to one of its components, so both are compared; the
    // limit of 16 keeps a failure from looping forever.
    for (int i = 0; i < 16 && !occupant; ++i) {
        GameObject& fresh = AddProbe("Fresh" + std::to_string(i)).GetGameObject();
        if (fresh.Id().Index == oldId.Index)
            occupant = &fresh;
        for (auto& c : fresh.Components())
            if (c->Id().Index == oldId.Index)
                occupant = c.get();
    }
    ASSERT_NE(occupant, nullptr) << "the slot was never reused";
    // The Index is equal but the whole id is not, which is how the stale id can be told from the
    // new one.
    EXPECT_NE(occupant->Id(), oldId);
    EXPECT_FALSE(stale);
    EXPECT_EQ(Object::Find(oldId), nullptr);
    EXPECT_EQ(Object::Find(occupant->Id()), occupant);
}

} // namespace
