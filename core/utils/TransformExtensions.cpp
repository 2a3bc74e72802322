/*
 * Changes one component of a transform's vectors, and removes its children. The setters all go
 * through one helper that takes the matching getter and setter, so a change is always a full read
 * and write of the vector. The two removal functions differ in when objects disappear, which is
 * why only the immediate one takes a snapshot first.
 */
#include "core/utils/TransformExtensions.h"

#include "engine/world/World.h"

#include <vector>

namespace Core {

using Engine::Transform;
using Engine::Vector3;

namespace {
// `axis` is 0, 1 or 2 for x, y or z. The getter and setter must be a matching pair: reading the
// local vector and writing the world one would move the other two components as well.
template <class Get, class Set> void SetOne(Transform& t, int axis, float value, Get get, Set set) {
    Vector3 v = (t.*get)();
    v[axis] = value;
    (t.*set)(v);
}
} // namespace

void TransformExtensions::SetPositionX(Transform& t, float v) {
    SetOne(t, 0, v, &Transform::Position, &Transform::SetPosition);
}
void TransformExtensions::SetPositionY(Transform& t, float v) {
    SetOne(t, 1, v, &Transform::Position, &Transform::SetPosition);
}
void TransformExtensions::SetPositionZ(Transform& t, float v) {
    SetOne(t, 2, v, &Transform::Position, &Transform::SetPosition);
}
void TransformExtensions::SetLocalPositionX(Transform& t, float v) {
    SetOne(t, 0, v, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
void TransformExtensions::SetLocalPositionY(Transform& t, float v) {
    SetOne(t, 1, v, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
void TransformExtensions::SetLocalPositionZ(Transform& t, float v) {
    SetOne(t, 2, v, &Transform::LocalPosition, &Transform::SetLocalPosition);
}
// The other two angles are written back as read from the current rotation, not as some earlier
// call set them.
void TransformExtensions::SetEulerX(Transform& t, float v) {
    SetOne(t, 0, v, &Transform::EulerAngles, &Transform::SetEulerAngles);
}
void TransformExtensions::SetEulerY(Transform& t, float v) {
    SetOne(t, 1, v, &Transform::EulerAngles, &Transform::SetEulerAngles);
}
void TransformExtensions::SetEulerZ(Transform& t, float v) {
    SetOne(t, 2, v, &Transform::EulerAngles, &Transform::SetEulerAngles);
}
void TransformExtensions::SetLocalEulerX(Transform& t, float v) {
    SetOne(t, 0, v, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
}
void TransformExtensions::SetLocalEulerY(Transform& t, float v) {
    SetOne(t, 1, v, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
}
void TransformExtensions::SetLocalEulerZ(Transform& t, float v) {
    SetOne(t, 2, v, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles);
}
void TransformExtensions::SetLocalScaleX(Transform& t, float v) {
    SetOne(t, 0, v, &Transform::LocalScale, &Transform::SetLocalScale);
}
void TransformExtensions::SetLocalScaleY(Transform& t, float v) {
    SetOne(t, 1, v, &Transform::LocalScale, &Transform::SetLocalScale);
}
void TransformExtensions::SetLocalScaleZ(Transform& t, float v) {
    SetOne(t, 2, v, &Transform::LocalScale, &Transform::SetLocalScale);
}

void TransformExtensions::DestroyChildsAll(Transform& t) {
    // The test compares before it decrements, so the unsigned index runs from count - 1 down to 0
    // and a transform without children skips the body.
    for (size_t i = t.ChildCount(); i-- > 0;)
        t.GetWorld().Destroy(t.GetChild(i).GetGameObject());
}

void TransformExtensions::DestroyChildsAllImmidietly(Transform& t) {
    // The children as they are now: a child's destruction callbacks may take siblings with it,
    // which would shift the indices under a loop over the live list.
    std::vector<Engine::Handle<Engine::GameObject>> children;
    // Handles are kept instead of raw pointers, so that an object destroyed during the loop below
    // can be recognised.
    for (Transform* child : t.Children())
        children.emplace_back(&child->GetGameObject());
    // A child that already went with a sibling gives null here and is skipped.
    for (size_t i = children.size(); i-- > 0;)
        if (Engine::GameObject* go = children[i].Get())
            t.GetWorld().DestroyImmediate(*go);
}

} // namespace Core
