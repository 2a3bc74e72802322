/*
 * Translates between layer names and indices, and turns the ignored name pairs into one 32-bit
 * mask per layer. CollisionMatrix resolves names through NameToLayer, so a pair whose layer was
 * renamed no longer separates anything.
 */
#include "engine/physics/PhysicsSettings.h"

#include <algorithm>

namespace Engine {

void LayerPair::Describe(RecordBuilder<LayerPair>& t) {
    t.Field("A", &LayerPair::A).Field("B", &LayerPair::B);
}

int PhysicsSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers are stored as empty strings; without this check an empty name would match the
    // first of them, layer 3 by default.
    if (name.empty())
        return -1;
    // Capping at 32 keeps the shifts in CollisionMatrix in range. Of duplicate names, the lowest
    // index wins.
    const size_t count = std::min<size_t>(LayerNames.size(), LayerCount);
    for (size_t i = 0; i < count; ++i)
        if (LayerNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string PhysicsSettings::LayerToName(int layer) const {
    if (layer < 0 || layer >= LayerCount || static_cast<size_t>(layer) >= LayerNames.size())
        return {};
    return LayerNames[static_cast<size_t>(layer)];
}

std::array<uint32_t, PhysicsSettings::LayerCount>
PhysicsSettings::CollisionMatrix(void (*unknownName)(std::string_view)) const {
    std::array<uint32_t, LayerCount> rows;
    rows.fill(0xFFFFFFFFu);
    for (const LayerPair& pair : IgnoredCollisions) {
        const int a = NameToLayer(pair.A);
        const int b = NameToLayer(pair.B);
        if (a < 0 || b < 0) {
            if (unknownName)
                unknownName(a < 0 ? pair.A : pair.B);
            continue;
        }
        // Clearing both rows keeps the matrix symmetric: "Default" with "Water" clears bit 4 of
        // row 0 (0xFFFFFFEF) and bit 0 of row 4 (0xFFFFFFFE).
        rows[static_cast<size_t>(a)] &= ~(1u << b);
        rows[static_cast<size_t>(b)] &= ~(1u << a);
    }
    return rows;
}

std::vector<std::string> PhysicsSettings::DefaultLayerNames() {
    // Slots not assigned below stay empty, meaning unnamed.
    std::vector<std::string> names(LayerCount);
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

const PhysicsSettings& PhysicsSettings::Defaults() {
    static const PhysicsSettings defaults;
    return defaults;
}

void PhysicsSettings::Describe(RecordBuilder<PhysicsSettings>& t) {
    t.Field("LayerNames", &PhysicsSettings::LayerNames)
        .Field("IgnoredCollisions", &PhysicsSettings::IgnoredCollisions)
        .Field("Gravity", &PhysicsSettings::Gravity)
        .Field("QueriesHitTriggers", &PhysicsSettings::QueriesHitTriggers);
}

} // namespace Engine
