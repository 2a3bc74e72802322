// Placement of a scene object and the scene hierarchy: local position, rotation and scale relative
// to the parent, world placement derived from the chain of parents. Every object has exactly one,
// as its first component. The local-to-world matrix is kept once computed and marked stale, with
// those of every descendant, when a local placement or a parent changes; what caches world values
// elsewhere (the physics world) asks the program-wide change counts whether anything moved since.
#pragma once

#include "engine/math/Math.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    // Setting the very value a placement already has (bit for bit) changes nothing: no count
    // moves and what is kept of the world placement stays.
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value) {
        if (SameBits(localPosition, value))
            return;
        localPosition = value;
        Note();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion value) {
        if (SameBits(localRotation, value))
            return;
        localRotation = value;
        Note();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value) {
        if (SameBits(localScale, value))
            return;
        localScale = value;
        Note();
    }
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);

    Vector3 Position() const;
    void SetPosition(Vector3 value);
    Quaternion Rotation() const;
    void SetRotation(Quaternion value);
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 degrees);
    // The product of the scales up the chain (exact only without skew).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;
    // Turns the object so that its forward is `direction` (LookRotation with +Y up).
    void SetForward(Vector3 direction);

    void Translate(Vector3 offset, Space space = Space::Self);
    // Turns by Euler angles: in local space localRotation = localRotation * Euler(eulers).
    void Rotate(Vector3 eulers, Space space = Space::Self);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3(0, 1, 0));

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const;
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Vector3 TransformVector(Vector3 localVector) const;
    Vector3 InverseTransformVector(Vector3 worldVector) const;

    Transform* Parent() const { return parent; }
    Transform& Root();
    // Moves the object under `newParent` (null: the scene root). With worldPositionStays the
    // world placement is kept, otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t ChildCount() const { return children.size(); }
    Transform& GetChild(size_t index) const { return *children.at(index); }
    const std::vector<Transform*>& Children() const { return children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // The descendant at a slash-separated path of names ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // How often, in this program, any transform's local placement or parent has changed, and how
    // often any parent has: while a count stays the same, world placements (or the hierarchy)
    // read earlier still hold.
    static uint64_t PlacementChanges() { return placementChanges; }
    static uint64_t HierarchyChanges() { return hierarchyChanges; }
    // The placement count right after this transform's own last change of local placement (0:
    // never changed). With the hierarchy count unchanged, a world placement read when the
    // placement count was `count` still holds while no transform up the chain has a later stamp.
    uint64_t PlacementStamp() const { return placementStamp; }
    bool IsPlacedAsAt(uint64_t count) const {
        for (const Transform* t = this; t; t = t->parent)
            if (t->placementStamp > count)
                return false;
        return true;
    }
    // Moves whenever the shape of this object's subtree (the object itself included) changes: an
    // object made below it, destroyed or moved out or in, a child order, an active flag, a component
    // list or a behaviour's enabled flag set to something new. While it stays the same, the subtree's
    // shape, activity and enabled flags read earlier still hold, whatever happens in other trees.
    uint64_t SubtreeStamp() const { return subtreeStamp; }

private:
    // Bitwise, so that -0 replacing 0 or one NaN replacing another still counts as a change.
    template <class T> static bool SameBits(const T& a, const T& b) { return Math::SameBits(a, b); }
    void Note() {
        placementStamp = ++placementChanges;
        MarkWorldStale();
    }
    // The world values kept once computed, each with its own flag: the local-to-world matrix, the
    // world rotation (the product of the local rotations up the chain, in the order Rotation
    // multiplies them, so a kept one is the very value a fresh computation gives), the matrix's
    // inverse, the world position (the parent's matrix applied to the local position, as
    // Position computes it) and the world rotation's inverse.
    enum Kept : uint8_t {
        KeptMatrix = 1,
        KeptRotation = 2,
        KeptInverse = 4,
        KeptPosition = 8,
        KeptInverseRotation = 16,
        KeptNothing = 0,
        KeptAll = 31
    };
    // A transform with nothing kept has descendants with nothing kept (matrices, rotations and
    // positions are computed from the parent's, which they make fresh on the way, and inverses
    // only from a fresh matrix or rotation): a subtree found stale needs no walk.
    Quaternion InverseRotation() const;
    void MarkWorldStale() {
        if (kept == KeptNothing)
            return;
        kept = KeptNothing;
        for (Transform* child : children)
            child->MarkWorldStale();
    }
    // `changed` is the parent that gains or loses a child (null: a scene's roots).
    static void NoteNewParent(Transform* changed) {
        ++placementChanges;
        ++hierarchyChanges;
        if (changed)
            changed->NoteSubtreeChange();
    }
    // Gives this transform and every one up the chain a new subtree stamp.
    void NoteSubtreeChange() {
        const uint64_t stamp = ++subtreeChanges;
        for (Transform* t = this; t; t = t->parent)
            t->subtreeStamp = stamp;
    }
    static inline uint64_t placementChanges = 0;
    static inline uint64_t hierarchyChanges = 0;
    static inline uint64_t subtreeChanges = 0;

    friend class World;
    friend class GameObject;
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1.0f};
    Transform* parent = nullptr;
    uint64_t placementStamp = 0;
    uint64_t subtreeStamp = 0;
    std::vector<Transform*> children;
    mutable Matrix4x4 localToWorld{1.0f};
    mutable Matrix4x4 worldToLocal{1.0f};
    mutable Quaternion worldRotation{1, 0, 0, 0};
    mutable Vector3 worldPosition{0.0f};
    mutable Quaternion inverseRotation{1, 0, 0, 0};
    mutable uint8_t kept = KeptNothing;
};

} // namespace Engine
