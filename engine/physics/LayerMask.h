// Layer masks: one bit per layer of the 32, and the lookups between layer names and indices. Names
// come from the current physics world's settings, or the default names when there is none.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class LayerMask {
public:
    static constexpr int Everything = -1;
    static constexpr int Nothing = 0;
    static constexpr int IgnoreRaycastLayer = 2;
    // What a ray cast without a mask sees: every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer or an index outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers; names that no layer has add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    template <class... Names> static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
};

} // namespace Engine
