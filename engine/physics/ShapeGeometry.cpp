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

constexpr float SmallestSize = 1e-4f;
// Rays that start on a surface enter it at 0 though rounding may put the entry a hair behind.
constexpr float OnSurface = 1e-5f;

// The first distance >= 0 at which the ray is inside the sphere, if any.
bool SphereEntry(Vector3 center, float radius, Vector3 origin, Vector3 direction, float& t) {
    const Vector3 m = origin - center;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    if (t < -OnSurface)
        return false;
    t = std::max(t, 0.0f);
    return true;
}

bool BoxEntry(const PlacedShape& p, Vector3 origin, Vector3 direction, float maxDistance, float& t,
              Vector3& normal) {
    const Quaternion back = Math::Inverse(p.Rotation);
    const Vector3 o = back * (origin - p.Center);
    const Vector3 d = back * direction;
    const Vector3 half = glm::max(p.Shape.HalfExtents, Vector3(SmallestSize));
    float enter = -Math::Infinity, leave = Math::Infinity;
    int face = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > half[i])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inverse;
        float t1 = (half[i] - o[i]) * inverse;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            face = i;
        }
        leave = std::min(leave, t1);
    }
    if (enter > leave || enter < -OnSurface || enter > maxDistance)
        return false;
    Vector3 n(0.0f);
    n[face] = d[face] > 0 ? -1.0f : 1.0f;
    t = std::max(enter, 0.0f);
    normal = p.Rotation * n;
    return true;
}

bool CapsuleEntry(const PlacedShape& p, Vector3 origin, Vector3 direction, float maxDistance, float& t,
                  Vector3& normal) {
    // The union of the side and the two caps: the ray, coming from outside, enters the nearest.
    const Vector3 axis = CapsuleAxis(p);
    const float r = std::max(p.Shape.Radius, SmallestSize);
    const float h = p.Shape.HalfHeight;
    const Vector3 bottom = p.Center - axis * h;
    float best = Math::Infinity;
    // The side: the cylinder around the axis between the caps' centres.
    const Vector3 m = origin - bottom;
    const float md = glm::dot(m, axis), dd = glm::dot(direction, axis);
    const Vector3 mPerp = m - axis * md, dPerp = direction - axis * dd;
    const float a = glm::dot(dPerp, dPerp);
    if (a > 0) {
        const float b = glm::dot(mPerp, dPerp);
        const float c = glm::dot(mPerp, mPerp) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float side = (-b - std::sqrt(disc)) / a;
            const float along = md + side * dd;
            if (side >= -OnSurface && along >= 0 && along <= 2 * h)
                best = std::max(side, 0.0f);
        }
    }
    for (const Vector3 cap : {bottom, p.Center + axis * h}) {
        float tc;
        if (SphereEntry(cap, r, origin, direction, tc))
            best = std::min(best, tc);
    }
    if (!(best <= maxDistance))
        return false;
    t = best;
    const Vector3 point = origin + direction * t;
    const float along = std::clamp(glm::dot(point - bottom, axis), 0.0f, 2 * h);
    normal = Math::Normalize(point - (bottom + axis * along));
    return true;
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

bool RayEntry(const PlacedShape& p, Vector3 origin, Vector3 direction, float maxDistance, float& distance,
              Vector3& normal) {
    switch (p.Shape.Type) {
    case ColliderShape::Kind::Box:
        return BoxEntry(p, origin, direction, maxDistance, distance, normal);
    case ColliderShape::Kind::Sphere: {
        float t;
        if (!SphereEntry(p.Center, std::max(p.Shape.Radius, SmallestSize), origin, direction, t) ||
            t > maxDistance)
            return false;
        distance = t;
        normal = Math::Normalize(origin + direction * t - p.Center);
        return true;
    }
    case ColliderShape::Kind::Capsule:
        return CapsuleEntry(p, origin, direction, maxDistance, distance, normal);
    }
    return false;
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
