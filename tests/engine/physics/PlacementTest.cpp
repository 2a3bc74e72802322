#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Testing;

namespace {

class PlacementTest : public PhysicsFixture {
protected:
    std::set<std::string> CastNames(Vector3 origin, Vector3 direction, float distance,
                                    int mask = LayerMask::DefaultRaycastLayers) {
        std::array<RaycastHit, 8> hits;
        const int n = physics.RaycastAll(origin, direction, distance, hits.data(), 8, mask);
        std::set<std::string> names;
        for (int i = 0; i < n; ++i)
            names.insert(hits[static_cast<size_t>(i)].Collider->Name());
        return names;
    }
    // Whether a ray along +X through `at` (from 5 before it) meets the box named "Box" there.
    bool BoxAt(Vector3 at) { return CastNames(at - Vector3(5, 0, 0), Vector3(1, 0, 0), 10).count("Box") == 1; }
};

bool SameBits(const Pose& a, const Pose& b) {
    return std::memcmp(&a.Position, &b.Position, sizeof a.Position) == 0 &&
           std::memcmp(&a.Rotation, &b.Rotation, sizeof a.Rotation) == 0 &&
           std::memcmp(&a.Scale, &b.Scale, sizeof a.Scale) == 0;
}

TEST_F(PlacementTest, PosesReadTogetherAreBitForBitThoseReadOneByOne) {
    // Chains of every depth up to nine under a few roots, with turns, uneven and negative scales
    // and signed zeros, read in groups of every size.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    std::vector<Transform*> all;
    for (int root = 0; root < 3; ++root) {
        Transform* parent = nullptr;
        for (int depth = 0; depth < 9; ++depth) {
            Transform& t = world.CreateGameObject("T", parent).GetTransform();
            t.SetLocalPosition(Vector3(any(random), depth == 2 ? -0.0f : any(random), any(random)));
            t.SetLocalRotation(Math::Normalize(Quaternion(any(random), any(random), any(random), any(random))));
            t.SetLocalScale(Vector3(any(random), 1.0f, depth == 4 ? -0.5f : any(random)));
            all.push_back(&t);
            parent = &t;
        }
    }
    std::shuffle(all.begin(), all.end(), random);
    for (size_t count = 0; count <= all.size(); count += (count < 10 ? 1 : 7)) {
        std::vector<Pose> poses(count);
        WorldPoses(all.data(), poses.data(), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_TRUE(SameBits(poses[i], WorldPose(*all[i]))) << "group of " << count << ", transform " << i;
    }
}

TEST_F(PlacementTest, AColliderOnItsBodysObjectIsWhereTheObjectIsAfterAnyMove) {
    // The body keeps its object's placement between reads: whatever moves the object must show at
    // the next query and at the next step.
    enum class Move { Own, Ancestor, NewParent };
    const struct {
        const char* Name;
        bool IsKinematic;
        Move How;
    } cases[] = {
        {"kinematic, moved itself", true, Move::Own},         {"kinematic, ancestor moved", true, Move::Ancestor},
        {"kinematic, new parent", true, Move::NewParent},     {"simulated, moved itself", false, Move::Own},
        {"simulated, ancestor moved", false, Move::Ancestor}, {"simulated, new parent", false, Move::NewParent},
    };
    float z = 0; // each case in a place of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        z += 100;
        GameObject& grand = Object("Grand", Vector3(0, 0, z));
        GameObject& parent = Object("Parent", Vector3(0, 0, z), &grand.GetTransform());
        GameObject& other = Object("Other", Vector3(0, 30, z));
        GameObject& go = Object("Box", Vector3(10, 0, z), &parent.GetTransform());
        go.AddComponent<BoxCollider>().Size = Vector3(1);
        Body(*go.GetComponent<BoxCollider>(), c.IsKinematic, false);
        Step();
        Step();
        ASSERT_TRUE(BoxAt(Vector3(10, 0, z)));

        Vector3 now(0.0f);
        switch (c.How) {
        case Move::Own:
            go.GetTransform().SetLocalPosition(Vector3(10, 5, 0));
            now = Vector3(10, 5, z);
            break;
        case Move::Ancestor:
            grand.GetTransform().SetPosition(Vector3(0, 10, z));
            now = Vector3(10, 10, z);
            break;
        case Move::NewParent:
            go.GetTransform().SetParent(&other.GetTransform(), false);
            now = Vector3(10, 30, z);
            break;
        }
        EXPECT_TRUE(BoxAt(now)) << "query";
        EXPECT_FALSE(BoxAt(Vector3(10, 0, z))) << "query";
        Step();
        EXPECT_TRUE(BoxAt(now)) << "step";
        EXPECT_NEAR(Math::Distance(go.GetTransform().Position(), now), 0.0f, 1e-4f) << "step";
        // Then moved again between steps, with nothing asking in between.
        grand.GetTransform().SetPosition(grand.GetTransform().Position() + Vector3(0, 0, 3));
        Step();
        EXPECT_TRUE(BoxAt(now + Vector3(0, 0, c.How == Move::NewParent ? 0.0f : 3.0f))) << "second step";
    }
}

TEST_F(PlacementTest, AnObjectThatChangesLayerIsFoundOnItsNewLayerOnly) {
    // Syncs skip asking objects for their layer while no object has changed one: a change must
    // still reach the collider, whether the object is static, kinematic or simulated.
    enum class Kind { Static, Kinematic, Simulated };
    const struct {
        const char* Name;
        Kind Type;
    } cases[] = {{"static", Kind::Static}, {"kinematic body", Kind::Kinematic}, {"simulated body", Kind::Simulated}};
    constexpr int Before = 0, After = 9;
    float z = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        z += 100;
        BoxCollider& box = Box("Box", Vector3(0, 0, z), Vector3(1));
        if (c.Type != Kind::Static)
            Body(box, c.Type == Kind::Kinematic, false);
        Step();
        auto found = [&](int layer) {
            return CastNames(Vector3(-5, 0, z), Vector3(1, 0, 0), 10, 1 << layer).count("Box") == 1;
        };
        ASSERT_TRUE(found(Before));
        box.GetGameObject().SetLayer(After);
        EXPECT_TRUE(found(After)) << "query";
        EXPECT_FALSE(found(Before)) << "query";
        Step();
        EXPECT_TRUE(found(After)) << "step";
        EXPECT_FALSE(found(Before)) << "step";
    }
}

// After a change of parents anywhere, a sync reads again only the colliders and bodies whose chain
// of objects is not the one it kept for them: one whose chain changed must show its new placement
// and move with its new body, whatever else kept its chain, and an object made in place of a
// destroyed one (perhaps at its very address) is not taken for it.
TEST_F(PlacementTest, AChainThatChangesShowsAtTheNextSyncWhateverElseKeptItsChain) {
    enum class Change { NewParentAtRest, ParentMadeWhereOneWasDestroyed, ToAnotherBody, OutOfItsBody };
    const struct {
        const char* Name;
        Change How;
        bool ThroughQuery; // the first sync after the change is a query's, else a step's
    } cases[] = {
        {"new parent that never moved, query", Change::NewParentAtRest, true},
        {"new parent that never moved, step", Change::NewParentAtRest, false},
        {"parent made where one was destroyed, query", Change::ParentMadeWhereOneWasDestroyed, true},
        {"parent made where one was destroyed, step", Change::ParentMadeWhereOneWasDestroyed, false},
        {"to another body", Change::ToAnotherBody, false},
        {"out of its body", Change::OutOfItsBody, false},
    };
    float z = 0; // each case in a place of its own
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        z += 100;
        // A bystander with a chain of its own, which keeps it, and the box under a parent.
        GameObject& standRoot = Object("StandRoot", Vector3(0, 0, z));
        GameObject& stand = Object("Stand", Vector3(-20, 0, z), &standRoot.GetTransform());
        stand.AddComponent<BoxCollider>().Size = Vector3(1);
        GameObject& first = Object("First", Vector3(5, 0, z));
        GameObject& second = Object("Second", Vector3(5, 0, z));
        Box("Wall", Vector3(5, 0, z), Vector3(1), true);
        Listen(first.GetTransform());
        Listen(second.GetTransform());
        if (c.How == Change::ToAnotherBody || c.How == Change::OutOfItsBody) {
            Body(first.GetTransform(), true, false);
            Body(second.GetTransform(), true, false);
        }
        GameObject& go = world.CreateGameObject("Box", &first.GetTransform());
        go.AddComponent<SphereCollider>().Radius = 0.5f;
        Step();
        ASSERT_TRUE(BoxAt(Vector3(5, 0, z)));
        Step();
        std::vector<std::string> heard;
        switch (c.How) {
        case Change::NewParentAtRest: {
            // Its own placement stays (not a world one), its new parent has never moved since it
            // was made: only the chain tells that it is now at the origin.
            GameObject& fresh = world.CreateGameObject("Fresh");
            Step();
            go.GetTransform().SetParent(&fresh.GetTransform(), false);
            break;
        }
        case Change::ParentMadeWhereOneWasDestroyed: {
            go.GetTransform().SetParent(nullptr, false);
            go.GetTransform().SetParent(&first.GetTransform(), false);
            EXPECT_TRUE(BoxAt(Vector3(5, 0, z)));
            go.GetTransform().SetParent(nullptr, false);
            world.DestroyImmediate(first);
            GameObject& fresh = world.CreateGameObject("Fresh");
            go.GetTransform().SetParent(&fresh.GetTransform(), false);
            break;
        }
        case Change::ToAnotherBody:
            go.GetTransform().SetParent(&second.GetTransform(), false);
            break;
        case Change::OutOfItsBody:
            go.GetTransform().SetParent(&standRoot.GetTransform(), false);
            go.GetTransform().SetLocalPosition(Vector3(5, 0, 0));
            break;
        }
        if (c.How == Change::ToAnotherBody || c.How == Change::OutOfItsBody) {
            // The trigger it touches calls back to the body it now moves with, and only to that
            // one; out of any body, a static sphere in a static trigger calls nothing.
            heard = Step();
            const bool toFirst = std::count(heard.begin(), heard.end(), "First TriggerStay Wall") +
                                     std::count(heard.begin(), heard.end(), "First TriggerEnter Wall") >
                                 0;
            const bool toSecond = std::count(heard.begin(), heard.end(), "Second TriggerStay Wall") +
                                      std::count(heard.begin(), heard.end(), "Second TriggerEnter Wall") >
                                  0;
            EXPECT_FALSE(toFirst);
            EXPECT_EQ(toSecond, c.How == Change::ToAnotherBody);
        } else {
            const Vector3 now = go.GetTransform().Position();
            ASSERT_NEAR(Math::Distance(now, Vector3(0.0f)), 0.0f, 1e-6f);
            if (!c.ThroughQuery)
                Step();
            EXPECT_TRUE(BoxAt(now));
            EXPECT_FALSE(BoxAt(Vector3(5, 0, z)));
        }
        EXPECT_EQ(CastNames(Vector3(-25, 0, z), Vector3(1, 0, 0), 10), std::set<std::string>{"Stand"})
            << "the bystander";
        world.DestroyImmediate(go);
    }
}

} // namespace
