/*
 * Checks how layers are named, masked and paired, first with no world alive, then from a bare
 * settings object, and last through a PhysicsWorld whose world has an asset database. The fixture
 * tests put the settings in place before they construct the PhysicsWorld, then read them back
 * through it or through LayerMask, which asks the current physics world for its names.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Testing;

namespace {

TEST(LayerMaskTest, WithoutAPhysicsWorldTheDefaultNamesHold) {
    // A world still alive here could supply names of its own in place of the defaults.
    ASSERT_EQ(World::Current(), nullptr);
    const std::pair<int, const char*> names[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (auto [layer, name] : names) {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer);
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // "Nope" has no layer and must add no bit, so the mask is 1 + 16 = 17.
    EXPECT_EQ(LayerMask::GetMask("Default", "Water", "Nope"), (1 << 0) | (1 << 4));
    EXPECT_EQ(LayerMask::DefaultRaycastLayers & (1 << 2), 0);
    EXPECT_EQ(LayerMask::DefaultRaycastLayers | (1 << 2), LayerMask::Everything);
}

TEST(PhysicsSettingsTest, IgnoredPairsClearBothWaysAndUnknownNamesAreReported) {
    PhysicsSettings settings;
    settings.LayerNames[31] = "Last";
    // Water is layer 4 and Last is 31, so one pair clears a bit in two rows, while UI with itself
    // clears a single bit. The pair with "Nowhere" must change nothing, which is why row 4 still
    // lacks bit 31 only.
    settings.IgnoredCollisions = {{"Water", "Last"}, {"UI", "UI"}, {"Water", "Nowhere"}};
    // A static needs no capture in the lambda. It is zeroed apart from its declaration because a
    // repeated run in one process keeps the old count.
    static int unknown;
    unknown = 0;
    const auto rows = settings.CollisionMatrix([](std::string_view) { ++unknown; });
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(rows[4], ~(1u << 31));
    EXPECT_EQ(rows[31], ~(1u << 4));
    EXPECT_EQ(rows[5], ~(1u << 5));
    EXPECT_EQ(rows[0], 0xFFFFFFFFu);
}

class PhysicsSettingsAsset : public WorldFixture {
protected:
    PhysicsSettingsAsset() { RegisterEngineTypes(); }
};

TEST_F(PhysicsSettingsAsset, TheProjectFileHoldsTheDefaultLayersAndIsWhatThePhysicsWorldUses) {
    AssetDatabase project(QB_SOURCE_ASSET_DIR);
    world.SetAssets(&project);
    LogCapture log;
    PhysicsWorld physics(world);
    const auto* file = project.Settings<PhysicsSettings>(PhysicsSettings::AssetName);
    ASSERT_NE(file, nullptr);
    // Addresses are compared: the physics world must use the loaded object itself, not an equal
    // copy.
    EXPECT_EQ(&physics.Settings(), file);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    const auto defaults = PhysicsSettings::DefaultLayerNames();
    for (int layer = 0; layer < 6; ++layer)
        EXPECT_EQ(file->LayerToName(layer), defaults[static_cast<size_t>(layer)]);
    EXPECT_FLOAT_EQ(file->Gravity.y, -9.81f);
    EXPECT_TRUE(file->QueriesHitTriggers);
    // The world belongs to the fixture and outlives the local database, so it must stop pointing
    // at it.
    world.SetAssets(&assets);
}

TEST_F(PhysicsSettingsAsset, LayerNamesComeFromTheCurrentPhysicsWorld) {
    ASSERT_TRUE(assets.AddSettings("Physics", R"({"type": "PhysicsSettings", "fields": {
        "LayerNames": ["Default", "", "Ignore Raycast", "", "", "", "", "", "Bullet"],
        "IgnoredCollisions": [{"A": "Bullet", "B": "Default"}]}})"));
    PhysicsWorld physics(world);
    // A name's index in the list is its layer: "Bullet" is the ninth entry, hence 8. Index 4 is
    // empty here, so "Water" is gone: the list replaces the default names instead of adding to
    // them.
    EXPECT_EQ(LayerMask::NameToLayer("Bullet"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), -1);
    EXPECT_EQ(LayerMask::LayerToName(8), "Bullet");
    EXPECT_FALSE(physics.LayersCollide(8, 0));
    EXPECT_FALSE(physics.LayersCollide(0, 8));
    EXPECT_TRUE(physics.LayersCollide(8, 8));
}

} // namespace
