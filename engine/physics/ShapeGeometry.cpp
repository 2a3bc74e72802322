#include "engine/physics/ShapeGeometry.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Pose WorldPose(const Transform& transform) {
    Pose pose;
    pose.Position = transform.LocalPosition();
    pose.Rotation = transform.LocalRotation();
    pose.Scale = transform.LocalScale();
    for (const Transform* p = transform.Parent(); p; p = p->Parent()) {
        const Quaternion r = p->LocalRotation();
        const Vector3 s = p->LocalScale();
        pose.Position = p->LocalPosition() + r * (s * pose.Position);
        pose.Rotation = r * pose.Rotation;
        pose.Scale = s * pose.Scale;
    }
    return pose;
}

bool PlaceShape(const Collider& collider, const Pose& pose, PlacedShape& placed) {
    if (!collider.ScaledShape(pose.Scale, placed.Shape))
        return false;
    placed.Center = pose.Position + pose.Rotation * (pose.Scale * collider.Center);
    placed.Rotation = pose.Rotation;
    return true;
}

namespace {

Vector3 CapsuleAxis(const PlacedShape& p) {
    Vector3 axis(0.0f);
    axis[std::clamp(p.Shape.Axis, 0, 2)] = 1.0f;
    return p.Rotation * axis;
}

} // namespace

Bounds BoundsOf(const PlacedShape& p) {
    Bounds b;
    b.center = p.Center;
    switch (p.Shape.Type) {
    case ColliderShape::Kind::Box: {
        const glm::mat3 r = glm::mat3_cast(p.Rotation);
        for (int row = 0; row < 3; ++row)
            b.extents[row] = std::abs(r[0][row]) * p.Shape.HalfExtents.x +
                             std::abs(r[1][row]) * p.Shape.HalfExtents.y +
                             std::abs(r[2][row]) * p.Shape.HalfExtents.z;
        break;
    }
    case ColliderShape::Kind::Sphere:
        b.extents = Vector3(p.Shape.Radius);
        break;
    case ColliderShape::Kind::Capsule: {
        const Vector3 half = CapsuleAxis(p) * p.Shape.HalfHeight;
        b.extents = glm::abs(half) + Vector3(p.Shape.Radius);
        break;
    }
    }
    return b;
}

float SignedDistance(const PlacedShape& p, Vector3 point) {
    switch (p.Shape.Type) {
    case ColliderShape::Kind::Box: {
        const Vector3 local = Math::Inverse(p.Rotation) * (point - p.Center);
        const Vector3 q = glm::abs(local) - p.Shape.HalfExtents;
        const float outside = glm::length(glm::max(q, Vector3(0.0f)));
        const float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        return outside + inside;
    }
    case ColliderShape::Kind::Sphere:
        return glm::length(point - p.Center) - p.Shape.Radius;
    case ColliderShape::Kind::Capsule: {
        const Vector3 axis = CapsuleAxis(p);
        const float t = std::clamp(glm::dot(point - p.Center, axis), -p.Shape.HalfHeight, p.Shape.HalfHeight);
        return glm::length(point - (p.Center + axis * t)) - p.Shape.Radius;
    }
    }
    return 0;
}

} // namespace Engine
