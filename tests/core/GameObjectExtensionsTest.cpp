/*
 * Checks helpers that find or add a component, set a layer down a tree of objects, and remove an
 * object's children at once or by the end of a frame. Each test builds a small hierarchy in the
 * fixture's world and reads the result back from the objects; the log of the probe component shows
 * when one was really created.
 */
#include "core/GameObjectExtensions.h"

#include "engine/object/Transform.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <vector>

using Engine::GameObject;
using Engine::Testing::Probe;
namespace Ext = Core::Extensions;

namespace {

class GameObjectExtensionsTest : public Engine::Testing::WorldFixture {
protected:
    // Passing the parent's transform at creation puts the new object below it.
    GameObject& Child(GameObject& parent, const char* name) {
        return world.CreateGameObject(name, &parent.GetTransform());
    }
};

TEST_F(GameObjectExtensionsTest, GetOrAddComponentReturnsTheOneThereOrAddsOne) {
    GameObject& go = world.CreateGameObject("Holder");
    Probe& added = Ext::GetOrAddComponent<Probe>(go);
    EXPECT_EQ(Engine::Testing::Of(calls, "Holder"),
              (Engine::Testing::CallLog{"Holder.Awake", "Holder.OnEnable"}));
    EXPECT_EQ(&Ext::GetOrAddComponent<Probe>(go), &added);
    EXPECT_EQ(&Ext::GetOrAddComponent<Probe>(go.GetTransform()), &added) << "reached from another component";
    std::vector<Probe*> all;
    // Equal addresses alone would not rule out a spare second component, so they are counted too.
    go.GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(GameObjectExtensionsTest, SetLayerRecursivelyLeavesInactiveBranchesAlone) {
    GameObject& root = world.CreateGameObject("Root");
    GameObject& active = Child(root, "Active");
    GameObject& deep = Child(active, "Deep");
    GameObject& inactive = Child(root, "Inactive");
    GameObject& under = Child(inactive, "Under");
    // The layers differ from each other and from the 9 set below, so a write to either object
    // would show.
    inactive.SetLayer(3);
    under.SetLayer(4);
    // Under is not switched off itself; it is skipped because its parent is.
    inactive.SetActive(false);

    Ext::SetLayerRecursively(root, 9);
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_EQ(active.Layer(), 9);
    EXPECT_EQ(deep.Layer(), 9);
    EXPECT_EQ(inactive.Layer(), 3);
    EXPECT_EQ(under.Layer(), 4) << "below an inactive object nothing is active";
}

TEST_F(GameObjectExtensionsTest, DestroyChildsAllForwardsToTheDeferredAndTheImmediateRemoval) {
    GameObject& later = world.CreateGameObject("Later");
    GameObject& now = world.CreateGameObject("Now");
    for (GameObject* parent : {&later, &now})
        for (const char* name : {"A", "B"})
            Child(*parent, name);

    Ext::DestroyChildsAll(later);
    Ext::DestroyChildsAllImmidietly(now);
    // The deferred removal still counts both children until a frame has passed, so code that runs
    // in the same frame must expect to see them.
    EXPECT_EQ(later.GetTransform().ChildCount(), 2u);
    EXPECT_EQ(now.GetTransform().ChildCount(), 0u);
    Steps(1);
    EXPECT_EQ(later.GetTransform().ChildCount(), 0u);
}

} // namespace
