/*
 * Checks that marking descendants as not editable follows the Recursive switch, and that
 * activating the object clears the marks unless the component is set to keep them. The fixture
 * builds three levels under an inactive root; the tests add the component, call OnValidate by
 * hand, and then read the flags or activate the object.
 */
#include "core/utils/HideFlagsChildren.h"

#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using Tovarin::Core::EditorFlags;
using Tovarin::Core::HideFlags;
using Tovarin::Core::HideFlagsChildren;

namespace {

class HideFlagsChildrenTest : public Engine::Testing::WorldFixture {
protected:
    HideFlagsChildrenTest() {
        // Inactive from the start, so that a test can validate first and choose when the
        // activation that clears the marks takes place.
        root.SetActive(false);
        world.CreateGameObject("Grandchild", &child.GetTransform());
    }

    // Members are initialised in declaration order, so root must stay above child, which takes it
    // as its parent.
    Engine::GameObject& root = world.CreateGameObject("Generated");
    Engine::GameObject& child = world.CreateGameObject("Child", &root.GetTransform());
    Engine::GameObject& grandchild() const { return child.ChildObject(0); }
};

TEST_F(HideFlagsChildrenTest, ValidationMarksTheChildrenOrEveryDescendant) {
    auto& hider = root.AddComponent<HideFlagsChildren>();
    hider.Recursive = false;
    hider.OnValidate();
    EXPECT_EQ(EditorFlags::Get(child), HideFlags::NotEditable);
    EXPECT_EQ(EditorFlags::Get(grandchild()), HideFlags::None);
    EXPECT_EQ(EditorFlags::Get(root), HideFlags::None) << "the object itself keeps its flags";
    hider.Recursive = true;
    hider.OnValidate();
    EXPECT_EQ(EditorFlags::Get(grandchild()), HideFlags::NotEditable);
}

TEST_F(HideFlagsChildrenTest, PlayingClearsTheMarksUnlessToldNotTo) {
    auto& hider = root.AddComponent<HideFlagsChildren>();
    hider.OnValidate();
    root.SetActive(true);
    EXPECT_EQ(hider.Flags(), HideFlags::None);
    EXPECT_EQ(EditorFlags::Get(child), HideFlags::None);
    EXPECT_EQ(EditorFlags::Get(grandchild()), HideFlags::None);

    Engine::GameObject& other = world.CreateGameObject("Kept");
    other.SetActive(false);
    Engine::GameObject& kid = world.CreateGameObject("Kid", &other.GetTransform());
    auto& keeper = other.AddComponent<HideFlagsChildren>();
    // Must be set before activation, since that is when the marks would be cleared.
    keeper.DisableInPlayMode = false;
    keeper.OnValidate();
    other.SetActive(true);
    EXPECT_EQ(EditorFlags::Get(kid), HideFlags::NotEditable);
}

} // namespace
