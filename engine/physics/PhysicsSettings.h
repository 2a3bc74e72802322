// Project-wide physics settings: the names of the 32 layers, the layer pairs whose colliders never
// meet, gravity, and whether queries hit triggers by default. Loaded from the settings asset
// "Physics" (assets/settings/Physics.json); the defaults below hold when there is none.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"
#include "engine/math/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Two layers by name.
struct LayerPair {
    std::string A;
    std::string B;

    static void Describe(RecordBuilder<LayerPair>& t);
};

class PhysicsSettings : public SettingsAsset {
public:
    static constexpr int LayerCount = 32;
    // The name of the settings asset the physics world looks for.
    static constexpr const char* AssetName = "Physics";

    // Indexed by layer; an empty or missing entry is an unnamed layer, entries past 31 are ignored.
    std::vector<std::string> LayerNames = DefaultLayerNames();
    // Layer pairs whose colliders neither touch nor collide; every other pair does. A pair may name
    // the same layer twice.
    std::vector<LayerPair> IgnoredCollisions;
    Vector3 Gravity{0.0f, -9.81f, 0.0f};
    // What a query with QueryTriggerInteraction::UseGlobal does with triggers.
    bool QueriesHitTriggers = true;

    // -1 when no layer has the name.
    int NameToLayer(std::string_view name) const;
    // Empty for an unnamed layer or an index outside 0..31.
    std::string LayerToName(int layer) const;
    // Row by row, bit j of row i set when layers i and j collide. Names in IgnoredCollisions that no
    // layer has are reported through `unknownName` (when given) and skipped.
    std::array<uint32_t, LayerCount> CollisionMatrix(void (*unknownName)(std::string_view) = nullptr) const;

    // Layer 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
    static std::vector<std::string> DefaultLayerNames();
    // A shared instance holding every default.
    static const PhysicsSettings& Defaults();

    static void Describe(RecordBuilder<PhysicsSettings>& t);
};

} // namespace Engine
