// Scene-object helpers of the core library: get-or-add a component, set a layer down a tree, and
// destroy all children.
#pragma once

#include "core/utils/TransformExtensions.h"
#include "engine/object/GameObject.h"

namespace Core::Extensions {

// The component of class T on the object, or a new one added to it.
template <class T> T& GetOrAddComponent(Engine::GameObject& go) {
    if (T* existing = go.GetComponent<T>())
        return *existing;
    return go.AddComponent<T>();
}
template <class T> T& GetOrAddComponent(Engine::Component& c) { return GetOrAddComponent<T>(c.GetGameObject()); }

// Sets the layer of the object and of all its active descendants; inactive ones keep theirs.
void SetLayerRecursively(Engine::GameObject& go, int layer);

inline void DestroyChildsAll(Engine::GameObject& go) { ::Core::TransformExtensions::DestroyChildsAll(go.GetTransform()); }
inline void DestroyChildsAllImmidietly(Engine::GameObject& go) {
    ::Core::TransformExtensions::DestroyChildsAllImmidietly(go.GetTransform());
}

} // namespace Core::Extensions
