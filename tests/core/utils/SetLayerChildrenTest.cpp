/*
 * Checks that SetLayerChildren, on validation, looks up its layer name and gives the resulting
 * number to its own object and everything below it, and that the list of names on offer leaves out
 * unnamed layers.
 */
#include "core/utils/SetLayerChildren.h"

#include "engine/assets/Reflection.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tovarin::Core::SetLayerChildren;

namespace {

class SetLayerChildrenTest : public Engine::Testing::WorldFixture {
protected:
    // Writes the field through its reflection record, as CurrentLayer is used here just for
    // reading. The cast relies on the field being a std::string. Layers do not change until
    // OnValidate is called.
    void Choose(SetLayerChildren& setter, std::string name) {
        *static_cast<std::string*>(
            Engine::RecordOf<SetLayerChildren>().Find("currentLayer")->Access(&setter)) = std::move(name);
    }
};

TEST_F(SetLayerChildrenTest, ValidationGivesTheNamedLayerToTheObjectAndItsDescendants) {
    Engine::GameObject& root = world.CreateGameObject("Root");
    Engine::GameObject& child = world.CreateGameObject("Child", &root.GetTransform());
    Engine::GameObject& grandchild = world.CreateGameObject("Grandchild", &child.GetTransform());
    auto& setter = root.AddComponent<SetLayerChildren>();
    EXPECT_EQ(setter.CurrentLayer(), "Default");
    Choose(setter, "Water");
    setter.OnValidate();
    EXPECT_EQ(root.Layer(), 4);
    EXPECT_EQ(child.Layer(), 4);
    EXPECT_EQ(grandchild.Layer(), 4);

    Choose(setter, "No Such Layer");
    setter.OnValidate();
    EXPECT_EQ(grandchild.Layer(), -1) << "the not-found value is passed on unchecked";
}

TEST_F(SetLayerChildrenTest, LayerNamesSkipUnnamedLayers) {
    // A position in this list is not a layer number: "Water" is at index 3 here but is layer 4,
    // because an unnamed layer before it is skipped.
    EXPECT_EQ(SetLayerChildren::layerNames(),
              (std::vector<std::string>{"Default", "TransparentFX", "Ignore Raycast", "Water", "UI"}));
}

} // namespace
