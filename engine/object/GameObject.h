// Scene objects: a name, a layer, an active flag, a transform and an ordered list of components.
// Objects are made by the world (directly, from a scene file or from a template) and owned by it;
// the hierarchy lives in the transforms.
#pragma once

#include "engine/object/Object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;
class Behaviour;
class Transform;
class World;
struct Scene;

// What dynamic_cast<T*> gives for a component, remembered per class of component: the answer (a T
// or not, and where in the object the T lies) is the same for every object of one most-derived
// class, so it is worked out once per class and T and then found by the class's type record.
// Searches for components ask it of every component they pass.
template <class T> T* ComponentCast(Component* component);

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    // The path from the scene root: "Level/Arena/Boss".
    std::string Path() const;

    int Layer() const { return layer; }
    void SetLayer(int value) {
        layer = value;
        ++layerChanges;
    }
    // How often, in this program, any object's layer has been set: while it stays the same, layers
    // read earlier still hold.
    static uint64_t LayerChanges() { return layerChanges; }
    // How often, in this program, any object's active flag, component list (an attached component)
    // or child order, or any behaviour's enabled flag, has been set to something new. Parents are
    // counted by Transform::HierarchyChanges and objects made or destroyed by Object's counts:
    // while all of them stay the same, a tree's shape, activity and enabled flags read earlier
    // still hold. Transform::SubtreeStamp tells the same of one subtree.
    static uint64_t StructureChanges() { return structureChanges; }
    const std::string& Tag() const { return tag; }
    // The world keeps a list of its tagged objects, so that a search by tag looks at them only.
    void SetTag(std::string value);

    bool ActiveSelf() const { return activeSelf; }
    // Active itself and every ancestor active. Kept up to date when this object or an ancestor is
    // activated, deactivated or moved under another parent, so reading it costs nothing.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Deactivation calls OnDisable on the enabled behaviours below and stops their routines;
    // activation calls Awake on those that never ran it, then OnEnable.
    void SetActive(bool value);

    Transform& GetTransform() const { return *transform; }
    World& GetWorld() const { return *world; }
    // The scene the object belongs to (its root's scene).
    Scene& GetScene() const;
    bool IsDestroying() const { return destroying; }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Adds a component; when the object is active, its Awake and OnEnable run inside this call.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    Component& AttachComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get()); t && !t->IsDestroyed())
                return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components)
            if (auto* t = ComponentCast<T>(c.get()); t && !t->IsDestroyed())
                out.push_back(t);
    }
    // This object first, then its ancestors, nearest first.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    // This object first, then its descendants depth first in child order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    // The hierarchy seen from objects (the transforms hold it).
    GameObject* ParentObject() const;
    size_t ChildObjectCount() const;
    GameObject& ChildObject(size_t index) const;

private:
    friend class World;
    friend class Transform;
    friend class Behaviour;
    GameObject(World& world, std::string name);
    // Recomputes the active-in-hierarchy flag of this object and its descendants from the
    // parent's; to be called whenever an active flag or a parent changes.
    void RefreshActiveInHierarchy();
    // Counts a change of this object's active flag, component list, child order or a behaviour's
    // enabled flag, program-wide and in the subtree stamps up its chain.
    void NoteStructureChange();

    static inline uint64_t layerChanges = 0;
    static inline uint64_t structureChanges = 0;

    World* world;
    std::string name;
    std::string tag;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroying = false;
    bool destroyQueued = false;
    Scene* scene = nullptr; // set on roots only
    size_t worldSlot = 0;   // where the world's list of objects holds it
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components; // [0] is the transform
};

} // namespace Engine

namespace Engine {

template <class T> T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->ParentObject()) {
        if (!includeInactive && !go->ActiveInHierarchy())
            continue;
        if (T* found = go->GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (T* found = GetComponent<T>())
        return found;
    for (size_t i = 0; i < ChildObjectCount(); ++i)
        if (T* found = ChildObject(i).GetComponentInChildren<T>(includeInactive))
            return found;
    return nullptr;
}

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    GetComponents(out);
    for (size_t i = 0; i < ChildObjectCount(); ++i)
        ChildObject(i).GetComponentsInChildren<T>(out, includeInactive);
}

} // namespace Engine

#include "engine/object/Component.h"
