/*
 * Computes world placement from local values and the parent chain, and edits the hierarchy. World
 * getters fill a value when its flag in `kept` is missing, asking the parent first; world setters
 * convert to local values and go through the local setters, which mark this transform and its
 * descendants stale. SetParent also carries the object between active and inactive states through
 * the world.
 */
#include "engine/object/Transform.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Vector3 Transform::LocalEulerAngles() const { return Math::EulerAngles(localRotation); }

void Transform::SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Math::Euler(degrees)); }

Vector3 Transform::Position() const {
    if (!parent)
        return localPosition;
    if (!(kept & KeptPosition)) {
        // TransformPoint makes the parent's matrix fresh first, so the parent has something kept
        // whenever this child does. MarkWorldStale relies on that when it stops at a transform
        // with nothing kept.
        worldPosition = parent->TransformPoint(localPosition);
        kept |= KeptPosition;
    }
    return worldPosition;
}

void Transform::SetPosition(Vector3 value) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(value) : value);
}

Quaternion Transform::Rotation() const {
    if (!(kept & KeptRotation)) {
        // The local rotation applies first, then the parent's; SetRotation undoes the parent's
        // part by multiplying with its inverse on the left.
        worldRotation = parent ? parent->Rotation() * localRotation : localRotation;
        kept |= KeptRotation;
    }
    return worldRotation;
}

void Transform::SetRotation(Quaternion value) {
    SetLocalRotation(parent ? parent->InverseRotation() * value : value);
}

Vector3 Transform::EulerAngles() const { return Math::EulerAngles(Rotation()); }

void Transform::SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }

// Not kept: each call walks the chain to the root, multiplying axis by axis.
Vector3 Transform::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::Forward() const { return Rotation() * Vector3(0, 0, 1); }
Vector3 Transform::Right() const { return Rotation() * Vector3(1, 0, 0); }
Vector3 Transform::Up() const { return Rotation() * Vector3(0, 1, 0); }

void Transform::SetForward(Vector3 direction) { SetRotation(Math::LookRotation(direction)); }

void Transform::Translate(Vector3 offset, Space space) {
    // A Self offset is turned but not scaled, so its length stays in world units.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulers, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation * Math::Euler(eulers));
    else
        SetRotation(Math::Euler(eulers) * Rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 direction = worldPoint - Position();
    // A target at the object's own position gives no direction, so the rotation stays as it is.
    if (Math::SqrMagnitude(direction) > 0)
        SetRotation(Math::LookRotation(direction, worldUp));
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    if (!(kept & KeptMatrix)) {
        // Read right to left: a point is scaled, then rotated, then moved.
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(Matrix4x4(1.0f), localScale);
        localToWorld = parent ? parent->LocalToWorldMatrix() * local : local;
        kept |= KeptMatrix;
    }
    return localToWorld;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    if (!(kept & KeptInverse)) {
        worldToLocal = glm::inverse(LocalToWorldMatrix());
        kept |= KeptInverse;
    }
    return worldToLocal;
}

Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1.0f)); }

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::TransformDirection(Vector3 d) const { return Rotation() * d; }

Vector3 Transform::InverseTransformDirection(Vector3 d) const { return InverseRotation() * d; }

Quaternion Transform::InverseRotation() const {
    if (!(kept & KeptInverseRotation)) {
        inverseRotation = Math::Inverse(Rotation());
        kept |= KeptInverseRotation;
    }
    return inverseRotation;
}

// A fourth component of 0 leaves the translation out, while 1 in TransformPoint includes it.
// Unlike TransformDirection, this applies scale too.
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0.0f)); }

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return Vector3(WorldToLocalMatrix() * Vector4(v, 0.0f));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor)
            return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent)
        return;
    GameObject& go = GetGameObject();
    // Such a move would close the parent chain into a loop that Root and IsChildOf never leave.
    // IsChildOf counts the transform itself, so making an object its own parent is refused as
    // well.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot make '" + go.Path() + "' a child of its own descendant '" +
                   newParent->GetGameObject().Path() + "'");
        return;
    }
    World& world = GetWorld();
    // World values are read while the old parent is still in place, since they are derived from
    // it.
    Vector3 position = Position();
    Quaternion rotation = Rotation();
    Vector3 scale = LossyScale();

    const bool wasActive = go.ActiveInHierarchy();
    const bool willBeActive = go.ActiveSelf() && (!newParent || newParent->GetGameObject().ActiveInHierarchy());
    const bool leaving = wasActive && !willBeActive;
    // Deactivation is begun before the hierarchy changes and run at the very end, once the object
    // is in its new place; the batch number links the two calls.
    const size_t leavingBatch = leaving ? world.BeginDeactivation(go) : 0;

    // Read before the detach, so that an object becoming a root joins the scene it was in.
    Scene* scene = &go.GetScene();
    world.DetachFromParentOrScene(go);
    NoteNewParent(newParent);
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(this);
    } else {
        go.scene = scene;
        scene->Roots.push_back(&go);
    }
    // What was kept came from the old parent. The setters below cannot be relied on for this, as
    // they do nothing when the local value comes out the same.
    MarkWorldStale();
    go.RefreshActiveInHierarchy();

    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        // World scale 2 under a parent of scale 4 gives a local 0.5. Where the parent's scale is
        // 0, the world scale is used undivided.
        SetLocalScale(Vector3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                              parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                              parentScale.z != 0 ? scale.z / parentScale.z : scale.z));
    }

    GameObject* self = &go;
    if (leaving)
        world.RunDeactivation(leavingBatch);
    else if (!wasActive && willBeActive && !world.building)
        world.Activate({&self, 1});
}

int Transform::SiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent) {
        list = &parent->children;
    } else {
        // Scene roots are held as game objects, so a list of their transforms is built to search
        // the same way as children.
        for (GameObject* r : GetGameObject().GetScene().Roots)
            roots.push_back(&r->GetTransform());
        list = &roots;
    }
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [this, index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase(it);
        // The index counts positions after the item is taken out: moving A to 1 in [A, B, C] gives
        // [B, A, C]. Indices out of range go to the nearest end.
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
        GetGameObject().NoteStructureChange();
    };
    if (parent)
        move(parent->children, this);
    else
        move(GetGameObject().GetScene().Roots, &GetGameObject());
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first live child with the name is taken and there is no going back: if two children
        // are called "Arm", only the first is searched for "Hand". An empty path returns this
        // transform itself.
        for (Transform* c : t->children)
            if (!c->IsDestroyed() && c->GetGameObject().Name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

} // namespace Engine
