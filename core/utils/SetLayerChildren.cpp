/*
 * Applies the configured layer to the component's whole object hierarchy on validation, and lists
 * the layer names that can be chosen.
 */
#include "core/utils/SetLayerChildren.h"

#include "core/GameObjectExtensions.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

#include <algorithm>
#include <cctype>

namespace Tovarin::Core {

void SetLayerChildren::OnValidate() {
    ::Core::Extensions::SetLayerRecursively(GetGameObject(), Engine::LayerMask::NameToLayer(currentLayer));
}

std::vector<std::string> SetLayerChildren::layerNames() {
    std::vector<std::string> names;
    for (int layer = 0; layer < Engine::PhysicsSettings::LayerCount; ++layer) {
        std::string name = Engine::LayerMask::LayerToName(layer);
        // all_of holds for an empty range, so an empty name counts as blank just like one made of
        // spaces.
        const bool blank =
            std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
        if (!blank)
            names.push_back(std::move(name));
    }
    return names;
}

} // namespace Tovarin::Core
