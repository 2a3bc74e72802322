/*
 * Carries the parts of a scene object that reach into the hierarchy and the world: activation,
 * tags, scene lookup and attaching components. Parents and children are found through the
 * transform. Activation and attaching count their change before calling the world, so the counters
 * are already new when callbacks run.
 */
#include "engine/object/GameObject.h"

#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "engine/world/World.h"

namespace Engine {

GameObject::GameObject(World& world, std::string name) : world(&world), name(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* t = transform ? transform->Parent() : nullptr; t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

void GameObject::RefreshActiveInHierarchy() {
    const GameObject* parent = ParentObject();
    const bool value = activeSelf && (!parent || parent->activeInHierarchy);
    // A subtree whose flag does not change has nothing below it to change either: every flag under
    // it was right for the old value.
    if (value == activeInHierarchy)
        return;
    // Written before the recursion, because each child reads its parent's flag.
    activeInHierarchy = value;
    for (size_t i = 0; i < ChildObjectCount(); ++i)
        ChildObject(i).RefreshActiveInHierarchy();
}

void GameObject::NoteStructureChange() {
    ++structureChanges;
    if (transform)
        transform->NoteSubtreeChange();
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value || IsDestroyed())
        return;
    NoteStructureChange();
    if (!value) {
        // The batch is opened while the flags still hold their old values and run after they
        // change, so callbacks made by the run find the object inactive.
        const size_t batch = world->BeginDeactivation(*this);
        activeSelf = false;
        RefreshActiveInHierarchy();
        world->RunDeactivation(batch);
    } else {
        activeSelf = true;
        RefreshActiveInHierarchy();
        GameObject* self = this;
        // Under an inactive parent only activeSelf changes, and while the world is building no
        // activation starts from here.
        if (ActiveInHierarchy() && !world->building)
            world->Activate({&self, 1});
    }
}

// Going from one non-empty tag to another leaves the world's list alone; only gaining or losing a
// tag is reported.
void GameObject::SetTag(std::string value) {
    const bool wasTagged = !tag.empty();
    tag = std::move(value);
    // A destroyed object (held until the end of the frame) is on no list any more.
    if (wasTagged != !tag.empty() && !IsDestroyed())
        world->NoteTagged(*this, !tag.empty());
}

Scene& GameObject::GetScene() const {
    const GameObject* root = this;
    while (GameObject* p = root->ParentObject())
        root = p;
    return *root->scene;
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // The owner must be set before OnComponentAttached, as Awake may run inside it.
    component->gameObject = this;
    components.push_back(std::move(component));
    NoteStructureChange();
    world->OnComponentAttached(*this, ref);
    return ref;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform ? transform->Parent() : nullptr;
    return p ? &p->GetGameObject() : nullptr;
}

size_t GameObject::ChildObjectCount() const { return transform ? transform->ChildCount() : 0; }

// The index must be below ChildObjectCount(), which also rules out a null transform.
GameObject& GameObject::ChildObject(size_t index) const { return transform->GetChild(index).GetGameObject(); }

} // namespace Engine
