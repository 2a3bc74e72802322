/*
 * Checks that renderers naming the same material share one object, that unset colours read as
 * defaults, and that a missing material is reported. The fixture adds a material and a scene whose
 * two renderers both name it, each as JSON text. Tests load a scene, find the renderers by path
 * and compare their material pointers and colours.
 */
#include "engine/render/Material.h"

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class MaterialTest : public Testing::WorldFixture {
protected:
    MaterialTest() {
        // The types come first because the JSON below refers to them by name. EXPECT is used
        // because ASSERT cannot return from a constructor.
        RegisterEngineTypes();
        EXPECT_TRUE(assets.AddSettings("BossSkin", R"({"type": "Material", "fields": {"Shader": "Lit",
            "Colors": [{"Name": "_Color", "Value": "#FF0000"}, {"Name": "_ColorOverride", "Value": [1, 1, 1, 0]}]}})"));
        EXPECT_TRUE(assets.AddScene("Boss", R"({"objects": [{"name": "Boss", "children": [
            {"name": "Body", "components": [{"type": "MeshFilter", "fields": {"Primitive": "Capsule"}},
                                            {"type": "MeshRenderer", "fields": {"SharedMaterials": ["BossSkin"]}}]},
            {"name": "Head", "components": [{"type": "MeshFilter", "fields": {"Primitive": "Sphere"}},
                                            {"type": "MeshRenderer", "fields": {"SharedMaterials": ["BossSkin"]}}]}]}]})"));
    }

    // Returns null both for a path that finds no object and for an object without a renderer, so
    // callers check the result once.
    MeshRenderer* RendererOf(const char* path) {
        GameObject* go = world.Find(path);
        return go ? go->GetComponent<MeshRenderer>() : nullptr;
    }
};

TEST_F(MaterialTest, RenderersListingOneMaterialShareItsColoursAsTheyChange) {
    LogCapture log;
    ASSERT_TRUE(world.LoadSceneNow("Boss"));
    ASSERT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
    MeshRenderer* body = RendererOf("Boss/Body");
    MeshRenderer* head = RendererOf("Boss/Head");
    ASSERT_TRUE(body && head);
    ASSERT_NE(body->SharedMaterial(), nullptr);
    // These are pointer comparisons: the renderers and the asset database hold the same object,
    // not equal copies.
    EXPECT_EQ(body->SharedMaterial(), head->SharedMaterial());
    EXPECT_EQ(body->SharedMaterial(), assets.Settings<Material>("BossSkin"));
    EXPECT_EQ(body->SharedMaterial()->MainColor(), Color::Red());

    // The hit flash animates the shared material: every part of the boss shows it.
    body->SharedMaterial()->SetColor(Material::FlashProperty, {1, 1, 1, 0.5f});
    EXPECT_EQ(head->SharedMaterial()->GetColor(Material::FlashProperty), Color(1, 1, 1, 0.5f));

    // A second load of the scene (the next level) finds the same material, tint and all.
    ASSERT_TRUE(world.LoadScene("Boss"));
    Steps(1);
    ASSERT_NE(RendererOf("Boss/Body"), nullptr);
    EXPECT_EQ(RendererOf("Boss/Body")->SharedMaterial()->GetColor(Material::FlashProperty),
              Color(1, 1, 1, 0.5f));
}

TEST_F(MaterialTest, PropertiesTheDataLeavesOutReadAsTheShaderDefaultsUntilSet) {
    Material m;
    EXPECT_EQ(m.Shader, Material::LitShader);
    // HasColor reports only what has been set, while GetColor falls back to a default. The flash
    // default is white with zero alpha, and a name without a default of its own reads as clear.
    EXPECT_FALSE(m.HasColor(Material::ColorProperty));
    EXPECT_EQ(m.MainColor(), Color::White());
    EXPECT_EQ(m.GetColor(Material::FlashProperty), Color(1, 1, 1, 0));
    EXPECT_EQ(m.GetColor(Material::EmissionProperty), Color::Black());
    EXPECT_EQ(m.GetColor("_Tint"), Color::Clear());

    m.SetColor("_Tint", Color::Blue());
    // The second call must overwrite the first entry; appending would leave two entries with one
    // name.
    m.SetColor("_Tint", Color::Green());
    EXPECT_TRUE(m.HasColor("_Tint"));
    EXPECT_EQ(m.GetColor("_Tint"), Color::Green());
    EXPECT_EQ(m.Colors.size(), 1u) << "setting a property twice keeps one entry";
}

TEST_F(MaterialTest, ARendererNamingAMissingMaterialIsALoadErrorThatNamesIt) {
    ASSERT_TRUE(assets.AddScene("Broken", R"({"objects": [{"name": "Thing", "components": [
        {"type": "MeshRenderer", "fields": {"SharedMaterials": ["NoSuchMaterial"]}}]}]})"));
    LogCapture log;
    // The return value is left unchecked; what matters is that the log names both the missing
    // material and the object that asked for it, so that the data can be corrected.
    world.LoadSceneNow("Broken");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchMaterial"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Thing"));
}

} // namespace
