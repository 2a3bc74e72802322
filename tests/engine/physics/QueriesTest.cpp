/*
 * Runs raycasts and sphere overlaps against small scenes and checks what they report, how layer
 * masks, trigger choice and buffer capacity limit it, and that a query sees changes made since the
 * last step. Tests build colliders with the fixture's shape builders, often as a row along +X,
 * then ask through helpers that reduce the results to a set of names. Where counts, order,
 * distances or untouched slots matter, they read the result arrays directly. Step is called mainly
 * to bring the simulation up to date before a change, so that the next query has something stale
 * to get wrong.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <span>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// Comparing sets of names keeps the checks free of hit order, but two hits on objects of one name
// count as one. Tests that must tell such hits apart compare collider pointers instead.
class QueriesTest : public PhysicsFixture {
protected:
    // Boxes in a row along +X at x = 2, 4, 6, ... named "B2", "B4", ...
    std::vector<BoxCollider*> Row(int count) {
        std::vector<BoxCollider*> boxes;
        // Unit boxes two apart leave gaps of one: B2 spans 1.5 to 2.5 and B4 spans 3.5 to 4.5. A
        // ray from the origin therefore starts outside all of them.
        for (int i = 1; i <= count; ++i)
            boxes.push_back(&Box("B" + std::to_string(2 * i), Vector3(2.0f * i, 0, 0), Vector3(1)));
        return boxes;
    }
    std::set<std::string> CastNames(Vector3 origin, Vector3 direction, float distance,
                                    int mask = LayerMask::DefaultRaycastLayers,
                                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        std::array<RaycastHit, 32> hits;
        const int n = physics.RaycastAll(origin, direction, distance, hits.data(), 32, mask, triggers);
        std::set<std::string> names;
        // Only the first n entries hold results; the rest of the array must not be dereferenced.
        for (int i = 0; i < n; ++i)
            names.insert(hits[static_cast<size_t>(i)].Collider->Name());
        return names;
    }
    // Unlike CastNames, the default mask here takes in every layer, so an overlap also finds
    // objects on Ignore Raycast.
    std::set<std::string>
    OverlapNames(Vector3 center, float radius, int mask = LayerMask::Everything,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        std::array<Collider*, 32> found;
        const int n = physics.OverlapSphere(center, radius, found.data(), 32, mask, triggers);
        std::set<std::string> names;
        for (int i = 0; i < n; ++i)
            names.insert(found[static_cast<size_t>(i)]->Name());
        return names;
    }
};

TEST_F(QueriesTest, AnAllHitsRayReportsEveryColliderOnItsWayWithPointNormalAndDistance) {
    Row(3);
    std::array<RaycastHit, 8> hits;
    // The direction has length 3 on purpose: distances must still come out in world units, not in
    // multiples of the vector given.
    const int n = physics.RaycastAll(Vector3(0), Vector3(3, 0, 0), 100, hits.data(), 8);
    ASSERT_EQ(n, 3);
    // The hits are sorted here so that the checks below don't depend on the order in which the
    // cast reports them.
    std::sort(hits.begin(), hits.begin() + n, [](auto& a, auto& b) { return a.Distance < b.Distance; });
    for (int i = 0; i < n; ++i) {
        const RaycastHit& h = hits[static_cast<size_t>(i)];
        // Each box is entered half a unit before its centre: 1.5, 3.5 and 5.5. The ray starts at x
        // = 0, so distance and point share that number.
        const float face = 2.0f * (i + 1) - 0.5f;
        EXPECT_EQ(h.Collider->Name(), "B" + std::to_string(2 * (i + 1)));
        EXPECT_NEAR(h.Distance, face, 1e-3f);
        EXPECT_NEAR(h.Point.x, face, 1e-3f);
        EXPECT_NEAR(h.Normal.x, -1.0f, 1e-4f);
    }
    // B4 begins at 3.5, just past the limit of 3.4.
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 3.4f), (std::set<std::string>{"B2"})) << "max distance";
}

TEST_F(QueriesTest, TheDefaultLayersLeaveOutIgnoreRaycastAndAMaskPicksLayers) {
    auto boxes = Row(3);
    // B2 and B4 each get a layer of their own and B6 stays on Default, so every mask below gives a
    // different set.
    boxes[0]->GetGameObject().SetLayer(LayerMask::NameToLayer("Ignore Raycast"));
    boxes[1]->GetGameObject().SetLayer(LayerMask::NameToLayer("Water"));
    const Vector3 o(0), x(1, 0, 0);
    EXPECT_EQ(CastNames(o, x, 100), (std::set<std::string>{"B4", "B6"}));
    EXPECT_EQ(CastNames(o, x, 100, LayerMask::GetMask("Water")), (std::set<std::string>{"B4"}));
    EXPECT_EQ(CastNames(o, x, 100, LayerMask::GetMask("Ignore Raycast", "Default")),
              (std::set<std::string>{"B2", "B6"}));
    EXPECT_EQ(CastNames(o, x, 100, LayerMask::GetMask(std::vector<std::string>{"UI"})),
              std::set<std::string>{});
    EXPECT_EQ(CastNames(o, x, 100, LayerMask::Everything), (std::set<std::string>{"B2", "B4", "B6"}));
}

TEST_F(QueriesTest, TriggersAreHitByDefaultAndLeftOutOnRequest) {
    auto boxes = Row(2);
    // The flag is set after the collider was added and with no step, so the query itself has to
    // notice it.
    boxes[0]->IsTrigger = true;
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B2", "B4"}));
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 100, LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction::Ignore),
              (std::set<std::string>{"B4"}));
    EXPECT_EQ(OverlapNames(Vector3(2, 0, 0), 0.1f, LayerMask::Everything, QueryTriggerInteraction::Ignore),
              std::set<std::string>{});
    PhysicsSettings quiet;
    quiet.QueriesHitTriggers = false;
    physics.SetSettings(&quiet);
    // UseGlobal follows the settings now in force, so the trigger B2 drops out. Naming Collide in
    // the next call overrides them and brings it back.
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B4"}));
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 100, LayerMask::DefaultRaycastLayers,
                        QueryTriggerInteraction::Collide),
              (std::set<std::string>{"B2", "B4"}));
}

TEST_F(QueriesTest, AFullBufferStopsTheCastAndNothingIsWrittenPastIt) {
    Row(25);
    // The cast is told of 20 slots although the array has 24; the last four are there to show a
    // write past the capacity.
    std::array<RaycastHit, 24> hits;
    // An address that no collider can have, as the array itself occupies it. It is only compared,
    // never dereferenced.
    Collider* const sentinel = reinterpret_cast<Collider*>(&hits);
    for (RaycastHit& h : hits)
        h.Collider = sentinel;
    EXPECT_EQ(physics.RaycastAll(Vector3(0), Vector3(1, 0, 0), 1000, hits.data(), 20), 20);
    // 25 boxes compete for 20 slots. Which ones win is left open, but no box may take two slots.
    std::set<Collider*> distinct;
    for (int i = 0; i < 20; ++i)
        distinct.insert(hits[static_cast<size_t>(i)].Collider);
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(distinct.count(sentinel), 0u);
    for (int i = 20; i < 24; ++i)
        EXPECT_EQ(hits[static_cast<size_t>(i)].Collider, sentinel);

    std::array<Collider*, 4> found{sentinel, sentinel, sentinel, sentinel};
    // The sphere spans x = 5 to 15 and so touches five boxes, B6 to B14, with room for three.
    EXPECT_EQ(physics.OverlapSphere(Vector3(10, 0, 0), 5, found.data(), 3), 3);
    EXPECT_EQ(found[3], sentinel);
    // A capacity of zero is allowed and gives zero hits, even with boxes on the way.
    EXPECT_EQ(physics.RaycastAll(Vector3(0), Vector3(1, 0, 0), 1000, hits.data(), 0), 0);
}

TEST_F(QueriesTest, RaycastGivesTheNearestHit) {
    Row(4);
    RaycastHit hit;
    // Seen from x = 20, B8 comes first with its face at 8.5, which is 11.5 away. A limit of 11.4
    // therefore finds nothing.
    ASSERT_TRUE(physics.Raycast(Vector3(20, 0, 0), Vector3(-1, 0, 0), hit));
    EXPECT_EQ(hit.Collider->Name(), "B8");
    EXPECT_NEAR(hit.Distance, 11.5f, 1e-3f);
    EXPECT_FALSE(physics.Raycast(Vector3(20, 0, 0), Vector3(-1, 0, 0), hit, 11.4f));
    EXPECT_FALSE(physics.Raycast(Vector3(0, 5, 0), Vector3(1, 0, 0), hit));
    EXPECT_FALSE(physics.Raycast(Vector3(0), Vector3(0), hit)) << "no direction";
}

TEST_F(QueriesTest, ARayStartingInsideAColliderDoesNotHitIt) {
    Row(2);
    // The origin is the centre of B2. Leaving through its far side counts as no hit either, so B4
    // is the only one.
    EXPECT_EQ(CastNames(Vector3(2, 0, 0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B4"}));
}

TEST_F(QueriesTest, QueriesSeeWhatMovedOrAppearedThisFrame) {
    auto boxes = Row(1);
    // Lets the simulation take in the box at its first place, so that a query using the old
    // placement would fail below.
    Step();
    boxes[0]->GetTransform().SetPosition(Vector3(0, 10, 0));
    EXPECT_EQ(CastNames(Vector3(-5, 10, 0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B2"}));
    EXPECT_EQ(CastNames(Vector3(0), Vector3(1, 0, 0), 100), std::set<std::string>{});

    Sphere("New", Vector3(0, -10, 0), 1);
    EXPECT_EQ(OverlapNames(Vector3(0, -10, 0), 0.1f), (std::set<std::string>{"New"}));

    // The box is centred at y = 10, so at scale 4 it spans 8 to 12 and a ray at 11.9 meets it;
    // unscaled it would end at 10.5.
    boxes[0]->GetTransform().SetLocalScale(Vector3(4));
    EXPECT_EQ(CastNames(Vector3(-5, 11.9f, 0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B2"}))
        << "scale";
    // The offset of 1 becomes 4 under the scale, which puts the centre at 14 and the top at 16.
    // Without scaling the offset, the top would be at 13 and the ray at 15.9 would miss.
    boxes[0]->Center = Vector3(0, 1, 0);
    EXPECT_EQ(CastNames(Vector3(-5, 15.9f, 0), Vector3(1, 0, 0), 100), (std::set<std::string>{"B2"}))
        << "a centre scales with the object";
}

TEST_F(QueriesTest, AShapeFieldSetByCodeShowsAtTheNextQuery) {
    // Nothing moves between the queries: only the field tells the query that the shape changed.
    BoxCollider& box = Box("Box", Vector3(0, 0, 0), Vector3(1));
    SphereCollider& ball = Sphere("Ball", Vector3(0, 0, 10), 0.5f);
    GameObject& pill = Object("Pill", Vector3(0, 0, 20));
    CapsuleCollider& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.Height = 4;
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 probe;
    };
    // Every probe lies outside the shape before its change and inside after it: a box 1 high ends
    // at 0.5 and one 6 high at 3, so 2.9 tells them apart. The order matters, because the turned
    // capsule reaches x = 3.9 only with the height of 8 set by the case before.
    const std::vector<Case> cases = {
        {"box size", [&] { box.Size = Vector3(1, 6, 1); }, Vector3(0, 2.9f, 0)},
        {"sphere radius", [&] { ball.Radius = 3; }, Vector3(0, 2.9f, 10)},
        {"capsule height", [&] { capsule.Height = 8; }, Vector3(0, 3.9f, 20)},
        {"capsule direction", [&] { capsule.Direction = 0; }, Vector3(3.9f, 0, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlapNames(c.probe, 0.05f), std::set<std::string>{}) << c.what << ", before";
        c.change();
        EXPECT_EQ(OverlapNames(c.probe, 0.05f).size(), 1u) << c.what << ", after";
    }
    // The box is 6 high by now, so the probe at 2.9 lies inside it and only the trigger flag can
    // keep it out of the result.
    box.IsTrigger = true;
    EXPECT_EQ(
        OverlapNames(Vector3(0, 2.9f, 0), 0.05f, LayerMask::Everything, QueryTriggerInteraction::Ignore),
        std::set<std::string>{})
        << "a collider made a trigger";
}

// A query of one layer while things move on another: its colliders are looked at one by one and
// the layer is left alone when all of them hold, so each kind of change on it must still show.
TEST_F(QueriesTest, AQueryWhileOtherLayersMoveSeesEveryChangeOnItsOwn) {
    constexpr int Own = 6, Elsewhere = 7;
    GameObject& holder = Object("Holder", Vector3(0, 0, 0));
    GameObject& boxObject = Object("Box", Vector3(0, 0, 0), &holder.GetTransform());
    BoxCollider& box = boxObject.AddComponent<BoxCollider>();
    box.Size = Vector3(1);
    boxObject.SetLayer(Own);
    // Moved in each round, so that something in the world has always changed, even when nothing on
    // the queried layer has.
    BoxCollider& mover = Box("Mover", Vector3(0, 0, 50), Vector3(1));
    mover.GetGameObject().SetLayer(Elsewhere);
    // Gives the queried layer a collider that moves with a body, next to the box, which has none.
    BoxCollider& rider = Box("Rider", Vector3(0, 0, -50), Vector3(1));
    rider.GetGameObject().SetLayer(Own);
    Body(rider, true, false);
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 probe; // where the layer's query must find one collider after the change
    };
    // The changes add up. The box goes to y = 10, then to 20 with its parent; at height 9 it spans
    // 15.5 to 24.5, which takes in the probe at 24; the centre offset of 10 then lifts it to 25.5
    // to 34.5, around the probe at 33. Reordering or removing a case shifts the probes after it.
    const std::vector<Case> cases = {
        {"nothing on the layer", [] {}, Vector3(0, 0, 0)},
        {"moved itself", [&] { boxObject.GetTransform().SetLocalPosition(Vector3(0, 10, 0)); }, Vector3(0, 10, 0)},
        {"its parent moved", [&] { holder.GetTransform().SetPosition(Vector3(0, 10, 0)); }, Vector3(0, 20, 0)},
        {"its size", [&] { box.Size = Vector3(1, 9, 1); }, Vector3(0, 24, 0)},
        {"its centre", [&] { box.Center = Vector3(0, 10, 0); }, Vector3(0, 33, 0)},
        {"a body on the layer moved", [&] { rider.GetTransform().SetPosition(Vector3(0, 0, -40)); },
         Vector3(0, 0, -40)},
    };
    Step();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mover.GetTransform().SetPosition(Vector3(0, 0, 50.0f + static_cast<float>(++round)));
        c.change();
        EXPECT_EQ(OverlapNames(c.probe, 0.05f, 1 << Own).size(), 1u);
        // The mover's own layer was left out of the query just made, yet it must be found at this
        // round's place.
        EXPECT_EQ(OverlapNames(Vector3(0, 0, 50.0f + static_cast<float>(round)), 0.05f, 1 << Elsewhere),
                  std::set<std::string>{"Mover"});
        // Brings everything up to date, so that the next round tests its own change alone.
        Step();
    }
    // Another layer has to move here too, or the trigger flag would be tested on a world otherwise
    // at rest.
    mover.GetTransform().SetPosition(Vector3(0, 0, 60));
    box.IsTrigger = true;
    EXPECT_EQ(OverlapNames(Vector3(0, 33, 0), 0.05f, 1 << Own, QueryTriggerInteraction::Ignore),
              std::set<std::string>{})
        << "made a trigger";
}

TEST_F(QueriesTest, ABatchFindsWhatEachQueryFindsAlone) {
    Row(4);
    Sphere("Ball", Vector3(0, 3, 0), 1);
    std::array<std::array<RaycastHit, 8>, 4> hits;
    std::array<RaycastCommand, 4> rays;
    const Vector3 origins[] = {Vector3(0), Vector3(5, 0, 0), Vector3(0, -5, 0), Vector3(0)};
    const Vector3 directions[] = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    // The first ray crosses four boxes but has room for two, which checks that a batch respects
    // each command's own capacity. The second meets B4 and B2, the third only the ball, and the
    // last nothing.
    for (size_t i = 0; i < rays.size(); ++i)
        rays[i] = RaycastCommand{origins[i], directions[i], 100, hits[i].data(), i == 0 ? 2 : 8, -1};
    std::array<std::array<Collider*, 8>, 3> found;
    std::array<OverlapSphereCommand, 3> spheres{
        OverlapSphereCommand{Vector3(3, 0, 0), 1.1f, found[0].data(), 8, -1},
        OverlapSphereCommand{Vector3(0, 3, 0), 0.1f, found[1].data(), 8, -1},
        OverlapSphereCommand{Vector3(0, 30, 0), 1, found[2].data(), 8, -1},
    };

    EXPECT_EQ(physics.RaycastAll(rays), 2 + 2 + 1 + 0);
    // The first sphere reaches from x = 1.9 to 4.1 and touches B2 and B4, the second sits inside
    // the ball, and the third is far above everything.
    EXPECT_EQ(physics.OverlapSphere(spheres), 2 + 1 + 0);
    for (size_t i = 0; i < rays.size(); ++i) {
        std::array<RaycastHit, 8> alone;
        // The same capacity is passed, so the first ray is cut short here as it was in the batch.
        const int n = physics.RaycastAll(origins[i], directions[i], 100, alone.data(), rays[i].Capacity);
        // Has to stop the test on a mismatch, since the loop below reads n entries of both arrays.
        ASSERT_EQ(rays[i].Count, n) << "ray " << i;
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(hits[i][static_cast<size_t>(k)].Collider, alone[static_cast<size_t>(k)].Collider)
                << "ray " << i;
    }
    for (size_t i = 0; i < spheres.size(); ++i) {
        std::array<Collider*, 8> alone;
        const int n = physics.OverlapSphere(spheres[i].Center, spheres[i].Radius, alone.data(), 8);
        ASSERT_EQ(spheres[i].Count, n) << "sphere " << i;
        // Unlike the name sets elsewhere, this also requires the same order.
        EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + n, found[i].begin())) << "sphere " << i;
    }

    // Moved and grown between two batches, nothing stepped: the second sees it as it is now.
    GameObject& ball = *world.Find("Ball");
    ball.GetTransform().SetPosition(Vector3(0, 30, 0));
    // The ball has left the second sphere for the third, so the total stays 3 while the counts
    // change.
    EXPECT_EQ(physics.OverlapSphere(spheres), 2 + 0 + 1);
    ball.GetComponent<SphereCollider>()->Radius = 0.5f;
    // The sphere's lowest point is 30.6. The shrunken ball ends at 30.5 and is missed; with its
    // old radius of 1 it would reach 31 and be found.
    spheres[2].Center = Vector3(0, 30.8f, 0);
    spheres[2].Radius = 0.2f;
    // Only the third command is run. Its count was 1 after the last batch and must be written back
    // to 0, not left as it was.
    EXPECT_EQ(physics.OverlapSphere(std::span(spheres).last(1)), 0);
    EXPECT_EQ(spheres[2].Count, 0);
}

TEST_F(QueriesTest, AnOverlapFindsWhatTheSphereTouchesExactly) {
    Box("Box", Vector3(0), Vector3(2));
    Sphere("Ball", Vector3(5, 0, 0), 1);
    GameObject& pill = Object("Pill", Vector3(0, 0, 5));
    pill.AddComponent<CapsuleCollider>().Height = 4;
    // To the box's corner (1, 1) from (2, 2) is sqrt(2).
    EXPECT_EQ(OverlapNames(Vector3(2, 2, 0), 1.40f), std::set<std::string>{});
    EXPECT_EQ(OverlapNames(Vector3(2, 2, 0), 1.42f), (std::set<std::string>{"Box"}));
    // The ball's surface starts at x = 4, exactly 1 from the centre asked about, so the radii 0.99
    // and 1.01 fall on either side of touching.
    EXPECT_EQ(OverlapNames(Vector3(3, 0, 0), 0.99f), std::set<std::string>{});
    EXPECT_EQ(OverlapNames(Vector3(3, 0, 0), 1.01f), (std::set<std::string>{"Ball"}));
    // The capsule's top cap is centred at y = 1.5 with radius 0.5.
    EXPECT_EQ(OverlapNames(Vector3(0, 3, 5), 0.99f), std::set<std::string>{});
    // The point is 1.5 from the centre of the cap, which leaves 1 to its surface.
    EXPECT_EQ(OverlapNames(Vector3(0, 3, 5), 1.01f), (std::set<std::string>{"Pill"}));
    // Level with the straight part, the side is also 1 away: 1.5 from the axis less the radius of
    // 0.5.
    EXPECT_EQ(OverlapNames(Vector3(1.5f, 1, 5), 1.01f), (std::set<std::string>{"Pill"}));
    // The small sphere lies wholly inside this box and touches none of its faces, so being
    // contained counts as an overlap. The pill encloses the same point, but its layer is not in
    // the mask.
    Box("Deep", Vector3(0, 0, 5), Vector3(1)).GetGameObject().SetLayer(4);
    EXPECT_EQ(OverlapNames(Vector3(0, 0, 5), 0.1f, LayerMask::GetMask("Water")),
              (std::set<std::string>{"Deep"}));
}

TEST_F(QueriesTest, SimulatedBodiesAreHitThroughEachOfTheirColliders) {
    GameObject& cart = Object("Cart", Vector3(0, 0, 0));
    cart.AddComponent<BoxCollider>();
    cart.AddComponent<SphereCollider>().Center = Vector3(3, 0, 0);
    Rigidbody& rb = cart.AddComponent<Rigidbody>();
    // With gravity on, the step could move the cart off the line of the ray.
    rb.UseGravity = false;
    Step();
    std::array<RaycastHit, 4> hits;
    const int n = physics.RaycastAll(Vector3(-5, 0, 0), Vector3(1, 0, 0), 100, hits.data(), 4);
    ASSERT_EQ(n, 2);
    // Both hits carry the name "Cart", so only the pointers show that each collider was reported
    // by itself.
    EXPECT_NE(hits[0].Collider, hits[1].Collider);
    EXPECT_EQ(OverlapNames(Vector3(3, 0, 0), 0.1f), (std::set<std::string>{"Cart"}));
}

TEST_F(QueriesTest, TheStaticFacadeAsksTheCurrentWorldsPhysics) {
    Row(1);
    // The static calls name no world, so they have to reach the fixture's physics by themselves.
    EXPECT_EQ(Physics::Current(), &physics);
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vector3(0), Vector3(1, 0, 0), hit));
    std::array<RaycastHit, 2> hits;
    EXPECT_EQ(Physics::RaycastAll(Vector3(0), Vector3(1, 0, 0), 10, hits.data(), 2), 1);
    std::array<Collider*, 2> found;
    EXPECT_EQ(Physics::OverlapSphere(Vector3(2, 0, 0), 0.1f, found.data(), 2), 1);
}

} // namespace

namespace {

// A query syncs only the layers it looks at: whatever it can hit is where it is now, and what it
// left out is where it is now for a later query of its layer and for the next step.
TEST_F(QueriesTest, AQueryOfOneLayerLeavesNothingBehindForOtherLayersOrTheStep) {
    enum class Kind { Static, Kinematic, Simulated };
    const struct {
        const char* Name;
        Kind Type;
    } cases[] = {{"static", Kind::Static}, {"kinematic body", Kind::Kinematic}, {"simulated body", Kind::Simulated}};
    constexpr int Other = 9;
    const int otherMask = 1 << Other;
    const int defaultMask = 1 << 0;
    float x = 0; // each case in a place of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Earlier cases stay in the world. The rays run along +X from x - 5, so they start beyond
        // the boxes of the cases before.
        x += 100;
        BoxCollider& near = Box("Near", Vector3(x, 0, 0), Vector3(1));
        BoxCollider& far = Box("Far", Vector3(x, 0, 30), Vector3(1));
        far.GetGameObject().SetLayer(Other);
        if (c.Type != Kind::Static)
            Body(far, c.Type == Kind::Kinematic, false);
        // Where the far box goes: a kinematic trigger there hears it arrive at the step.
        SphereCollider& probe = Sphere("Probe", Vector3(x, 20, 30), 0.5f, true);
        // The probe needs a body of its own: in the static case the far box has none, and two
        // colliders without a body report no contact.
        Body(probe, true, false);
        Listen(probe);
        Step();

        near.GetTransform().SetPosition(Vector3(x, 10, 0));
        far.GetTransform().SetPosition(Vector3(x, 20, 30));
        // This query comes first and looks only at the near box's layer, while the far box has a
        // move still to be taken in.
        EXPECT_EQ(CastNames(Vector3(x - 5, 10, 0), Vector3(1, 0, 0), 100, defaultMask),
                  (std::set<std::string>{"Near"}));
        EXPECT_EQ(CastNames(Vector3(x - 5, 0, 0), Vector3(1, 0, 0), 100, defaultMask), std::set<std::string>{});
        EXPECT_EQ(CastNames(Vector3(x - 5, 20, 30), Vector3(1, 0, 0), 100, otherMask),
                  (std::set<std::string>{"Far"}))
            << "moved while a query of another layer ran";
        // The old place must be empty as well: a collider that was merely added at the new one
        // would still be hit here.
        EXPECT_EQ(CastNames(Vector3(x - 5, 0, 30), Vector3(1, 0, 0), 100, otherMask), std::set<std::string>{});

        // Moved again and left out by the query before the step: the step still meets it there.
        far.GetTransform().SetPosition(Vector3(x, 40, 30));
        // The probe goes along to y = 40. No step ran while both were at 20, so their first
        // contact is an Enter in the step below.
        probe.GetTransform().SetPosition(Vector3(x, 40, 30));
        EXPECT_EQ(CastNames(Vector3(x - 5, 10, 0), Vector3(1, 0, 0), 100, defaultMask),
                  (std::set<std::string>{"Near"}));
        const std::vector<std::string> heard = Step(); // earlier cases' pairs stay in touch
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Probe TriggerEnter Far"), 1);
        // The far box must still be there after the step; for the simulated body, a step run from
        // its old pose would have put it back.
        EXPECT_EQ(OverlapNames(Vector3(x, 40, 30), 0.1f, otherMask), (std::set<std::string>{"Far"}));
    }
}

} // namespace
