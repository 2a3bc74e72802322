/*
 * Resolves layer names through the physics settings on each call, keeping nothing here, and ORs
 * the found layers into a bit mask.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace Engine {

int LayerMask::NameToLayer(std::string_view name) { return Physics::Settings().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return Physics::Settings().LayerToName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    const PhysicsSettings& settings = Physics::Settings();
    // Unsigned so that layer 31 can take the top bit, which makes the returned int negative.
    // Layers 0 and 2 give 1 | 4 = 5; a repeated name changes nothing.
    unsigned mask = 0;
    for (std::string_view name : names)
        if (int layer = settings.NameToLayer(name); layer >= 0)
            mask |= 1u << layer;
    return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    const PhysicsSettings& settings = Physics::Settings();
    unsigned mask = 0;
    for (const std::string& name : names)
        if (int layer = settings.NameToLayer(name); layer >= 0)
            mask |= 1u << layer;
    return static_cast<int>(mask);
}

} // namespace Engine
