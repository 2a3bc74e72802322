// Geometry of placed collider shapes without Bullet: world poses read from the transform chain,
// bounds, and the exact tests that sphere overlaps and ray origins need. Internal to the physics
// module.
#pragma once

#include "engine/math/Types.h"
#include "engine/physics/Collider.h"

namespace Engine {

class Transform;

struct Pose {
    Vector3 Position{0.0f};
    Quaternion Rotation{1, 0, 0, 0};
    Vector3 Scale{1.0f};

    bool operator==(const Pose&) const = default;
};

// The world placement of a transform, composed up the chain of parents (skew ignored).
Pose WorldPose(const Transform& transform);
// The world placements of `count` transforms, each bit for bit what WorldPose gives it; where the
// processor allows, the chains are climbed together, four to a vector and two vectors at a time,
// which hides the latency of each.
void WorldPoses(const Transform* const* transforms, Pose* poses, size_t count);

// A shape placed in the world: its centre and rotation.
struct PlacedShape {
    ColliderShape Shape;
    Vector3 Center{0.0f};
    Quaternion Rotation{1, 0, 0, 0};
};

// The collider's shape where it is now. False for a collider without a shape.
bool PlaceShape(const Collider& collider, const Pose& pose, PlacedShape& placed);
Bounds BoundsOf(const PlacedShape& placed);
// The distance from the point to the shape's surface; negative inside (0 on the boundary).
float SignedDistance(const PlacedShape& placed, Vector3 point);

// Where a ray from outside the shape enters it: the distance along the unit direction (0 to
// `maxDistance`) and the outward surface normal there. False when the ray misses within that length.
// Sizes below 1e-4 count as 1e-4, as the shapes the physics world builds do.
bool RayEntry(const PlacedShape& placed, Vector3 origin, Vector3 direction, float maxDistance,
              float& distance, Vector3& normal);

} // namespace Engine
