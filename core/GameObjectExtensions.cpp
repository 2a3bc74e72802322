/*
 * Applies a layer to an object, active or not, then depth first to its active children.
 */
#include "core/GameObjectExtensions.h"

namespace Core::Extensions {

void SetLayerRecursively(Engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (size_t i = 0; i < go.ChildObjectCount(); ++i) {
        Engine::GameObject& child = go.ChildObject(i);
        // Skipping an inactive child skips its whole subtree, including objects that are
        // themselves switched on.
        if (child.ActiveSelf())
            SetLayerRecursively(child, layer);
    }
}

} // namespace Core::Extensions
