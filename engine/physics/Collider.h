// Colliders: the shapes scene objects have for the physics world. A collider is solid or a trigger,
// sits at `Center` in its object's space and follows the object's transform and lossy scale at every
// physics step and before every query. Contact callbacks name the other collider; collision
// callbacks carry a contact record. The box, sphere and capsule live in their own headers.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstddef>
#include <vector>

namespace Engine {

class PhysicsWorld;
class Rigidbody;

// A collider's shape in world units, before placement: what the physics world builds.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind Type = Kind::Box;
    Vector3 HalfExtents{0.5f}; // box
    float Radius = 0.5f;       // sphere and capsule
    float HalfHeight = 0;      // capsule: half the distance between the centres of its two caps
    int Axis = 1;              // capsule: 0 X, 1 Y, 2 Z, in the object's space

    bool operator==(const ColliderShape&) const = default;
};

// The base of every collider. A plain Collider has no shape: the physics world keeps it but nothing
// touches it or hits it; contact callbacks may still name one.
class Collider : public Behaviour {
public:
    bool IsTrigger = false;
    // The shape's centre in the object's space.
    Vector3 Center{0.0f};

    // The rigid body the collider moves with: an enabled Rigidbody on its own object, else on the
    // nearest ancestor that has one. Null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // The shape with the object's lossy scale applied (absolute values, skew ignored). False for a
    // collider without a shape.
    virtual bool ScaledShape(Vector3 lossyScale, ColliderShape& shape) const {
        (void)lossyScale, (void)shape;
        return false;
    }
    // The shape's world-space bounds now; empty bounds at the object's position when there is none.
    Bounds WorldBounds() const;

    Collider() { TakeNoFrameCallbacks(); }
    // The world's frame passes leave colliders out: the physics world reads them.
    void FixedUpdate() final {}
    void Update() final {}
    void LateUpdate() final {}

    // Joins the physics world of its World (when there is one).
    void OnEnable() override;
    // Leaves it: pairs it was part of end without an Exit.
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(RecordBuilder<Collider>& t);

    // The fields the shape is made of, in one stretch of the derived collider's memory (Size,
    // Radius...): the physics world keeps a copy of those bytes and compares, so that a field set
    // by code shows at the next query without anyone saying so. Null when the collider names none.
    const void* ShapeFields() const { return shapeFields; }
    size_t ShapeFieldsSize() const { return shapeFieldsSize; }

protected:
    // For the constructors of shapes: their fields, `size` bytes from `first`.
    void WatchShapeFields(const void* first, size_t size) {
        shapeFields = first;
        shapeFieldsSize = size;
    }

private:
    friend class PhysicsWorld;
    PhysicsWorld* physicsWorld = nullptr;
    int proxy = -1;
    const void* shapeFields = nullptr;
    size_t shapeFieldsSize = 0;
};

struct ContactPoint {
    Vector3 Point{0.0f};
    // Out of the other collider, towards the one receiving the callback.
    Vector3 Normal{0.0f};
    // Negative: the depth of the overlap.
    float Separation = 0;
};

// One side's view of a collision: the other collider and where they touch.
struct Collision {
    Handle<Collider> Other;
    // The receiver's velocity minus the other's, as they were before the step that found the contact.
    Vector3 RelativeVelocity{0.0f};
    std::vector<ContactPoint> Contacts;
};

} // namespace Engine
