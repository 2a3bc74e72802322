/*
 * Composes world placements from chains of parents, turns colliders into shapes placed in the
 * world, and answers bounds, ray entry and signed distance queries on them. A Pose from WorldPose
 * or WorldPoses goes into PlaceShape, and the queries then read only the PlacedShape it filled.
 * With SSE2, WorldPoses gathers transforms that have parents into batches of up to eight and
 * climbs them in vector lanes; otherwise it calls WorldPose for each. The lane code mirrors
 * WorldPose step by step, so a change to the arithmetic of one must be made in the other too.
 */
#include "engine/physics/ShapeGeometry.h"

#include "engine/math/Math.h"
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {

// Folds in one ancestor at a time, nearest first, so after each step the pose is expressed in the
// space that ancestor lives in. A child at (1, 0, 0) under an unrotated root at (10, 0, 0) with
// scale 2 ends at 10 + 2 * 1 = 12 on x.
Pose WorldPose(const Transform& transform) {
    Pose pose;
    pose.Position = transform.LocalPosition();
    pose.Rotation = transform.LocalRotation();
    pose.Scale = transform.LocalScale();
    for (const Transform* p = transform.Parent(); p; p = p->Parent()) {
        const Quaternion r = p->LocalRotation();
        const Vector3 s = p->LocalScale();
        // Scale, then rotation, then translation: the parent's scale acts along the parent's own
        // axes, so it has to come before the turn.
        pose.Position = p->LocalPosition() + r * (s * pose.Position);
        pose.Rotation = r * pose.Rotation;
        // Scales multiply component by component without regard to rotation, which is where skew
        // is dropped.
        pose.Scale = s * pose.Scale;
    }
    return pose;
}

#if defined(__SSE2__)

namespace {

// Four chains side by side, one per lane: each lane does the very operations WorldPose does, in
// its order, so every lane's result is the one WorldPose gives.
static_assert(sizeof(Quaternion) == 4 * sizeof(float) && offsetof(Quaternion, x) == 0 &&
                  offsetof(Quaternion, w) == 3 * sizeof(float),
              "quaternions are read as four floats x, y, z, w");

// Four vectors stored by component: x holds the x of every lane, and a lane's vector is spread
// over the three registers.
struct Lanes3 {
    __m128 x, y, z;
};

struct PoseLanes {
    Lanes3 position, scale;
    __m128 rx, ry, rz, rw;
};

// A bitwise blend, so each lane of the mask must be all ones or all zeros; anything between would
// mix bits of both values.
[[gnu::always_inline]] inline __m128 Select(__m128 mask, __m128 yes, __m128 no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }

[[gnu::always_inline]] inline Lanes3 Select(__m128 mask, const Lanes3& yes, const Lanes3& no) {
    return {Select(mask, yes.x, no.x), Select(mask, yes.y, no.y), Select(mask, yes.z, no.z)};
}

// glm's cross product, lane by lane.
[[gnu::always_inline]] inline Lanes3 Cross(const Lanes3& a, const Lanes3& b) {
    return {_mm_sub_ps(_mm_mul_ps(a.y, b.z), _mm_mul_ps(b.y, a.z)),
            _mm_sub_ps(_mm_mul_ps(a.z, b.x), _mm_mul_ps(b.z, a.x)),
            _mm_sub_ps(_mm_mul_ps(a.x, b.y), _mm_mul_ps(b.x, a.y))};
}

// The locals of up to four transforms, a lane each; lanes without one take the identity. Built
// in registers: lanes written to memory one by one and read back as a vector would stall.
[[gnu::always_inline]] inline void LoadLocals(const Transform* const (&t)[4], PoseLanes& out) {
    Vector3 p[4], s[4];
    Quaternion r[4];
    for (int lane = 0; lane < 4; ++lane) {
        if (t[lane]) {
            p[lane] = t[lane]->LocalPosition();
            r[lane] = t[lane]->LocalRotation();
            s[lane] = t[lane]->LocalScale();
        } else {
            p[lane] = Vector3(0.0f);
            // The constructor takes w first although memory holds x first, so this is w = 1, no
            // rotation.
            r[lane] = Quaternion(1, 0, 0, 0);
            s[lane] = Vector3(1.0f);
        }
    }
    out.position = {_mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x), _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y),
                    _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z)};
    out.scale = {_mm_setr_ps(s[0].x, s[1].x, s[2].x, s[3].x), _mm_setr_ps(s[0].y, s[1].y, s[2].y, s[3].y),
                 _mm_setr_ps(s[0].z, s[1].z, s[2].z, s[3].z)};
    // Quaternions are four floats (x, y, z, w): a transpose turns them into lanes.
    __m128 q0 = _mm_loadu_ps(&r[0].x), q1 = _mm_loadu_ps(&r[1].x), q2 = _mm_loadu_ps(&r[2].x),
           q3 = _mm_loadu_ps(&r[3].x);
    // Before this each register is one quaternion; after it q0 holds the four x and q3 the four w.
    _MM_TRANSPOSE4_PS(q0, q1, q2, q3);
    out.rx = q0;
    out.ry = q1;
    out.rz = q2;
    out.rw = q3;
}

// Takes each lane one parent up: false once every chain has ended.
[[gnu::always_inline]] inline bool Climb(const Transform* (&at)[4], PoseLanes& pose) {
    // A lane that has reached null stays null, so chains of different depths can share a group.
    for (auto& t : at)
        t = t ? t->Parent() : nullptr;
    if (!at[0] && !at[1] && !at[2] && !at[3])
        return false;
    // -1 sets all 32 bits, as Select needs. Lane 0 comes first here just as in LoadLocals, so mask
    // and data line up.
    const __m128 mask = _mm_castsi128_ps(
        _mm_setr_epi32(at[0] ? -1 : 0, at[1] ? -1 : 0, at[2] ? -1 : 0, at[3] ? -1 : 0));
    PoseLanes parent;
    LoadLocals(at, parent);
    // Position: the parent's local position plus its rotation applied to its scale times ours
    // (glm's quaternion-vector product: v + ((uv * w) + uuv) * 2).
    const __m128 two = _mm_set1_ps(2.0f);
    // Everything new is computed into locals and pose is written only at the end, so each formula
    // sees the pose from before this step.
    const Lanes3 v{_mm_mul_ps(parent.scale.x, pose.position.x), _mm_mul_ps(parent.scale.y, pose.position.y),
                   _mm_mul_ps(parent.scale.z, pose.position.z)};
    const Lanes3 q{parent.rx, parent.ry, parent.rz};
    const Lanes3 uv = Cross(q, v);
    const Lanes3 uuv = Cross(q, uv);
    auto turned = [&](__m128 vc, __m128 uvc, __m128 uuvc) {
        return _mm_add_ps(vc, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uvc, parent.rw), uuvc), two));
    };
    const Lanes3 position{_mm_add_ps(parent.position.x, turned(v.x, uv.x, uuv.x)),
                          _mm_add_ps(parent.position.y, turned(v.y, uv.y, uuv.y)),
                          _mm_add_ps(parent.position.z, turned(v.z, uv.z, uuv.z))};
    // Rotation: the parent's times ours (glm's quaternion product, terms left to right).
    const __m128 pw = parent.rw, px = parent.rx, py = parent.ry, pz = parent.rz;
    const __m128 qw = pose.rw, qx = pose.rx, qy = pose.ry, qz = pose.rz;
    // The nesting fixes the order of the additions. Float addition is not associative, so
    // regrouping terms could change the last bit and break the equality with WorldPose.
    const __m128 rw = _mm_sub_ps(
        _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(pw, qw), _mm_mul_ps(px, qx)), _mm_mul_ps(py, qy)), _mm_mul_ps(pz, qz));
    const __m128 rx = _mm_sub_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pw, qx), _mm_mul_ps(px, qw)), _mm_mul_ps(py, qz)), _mm_mul_ps(pz, qy));
    const __m128 ry = _mm_sub_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pw, qy), _mm_mul_ps(py, qw)), _mm_mul_ps(pz, qx)), _mm_mul_ps(px, qz));
    const __m128 rz = _mm_sub_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(pw, qz), _mm_mul_ps(pz, qw)), _mm_mul_ps(px, qy)), _mm_mul_ps(py, qx));
    const Lanes3 scale{_mm_mul_ps(parent.scale.x, pose.scale.x), _mm_mul_ps(parent.scale.y, pose.scale.y),
                       _mm_mul_ps(parent.scale.z, pose.scale.z)};
    // Lanes whose chain has ended keep what they have.
    pose.position = Select(mask, position, pose.position);
    pose.scale = Select(mask, scale, pose.scale);
    pose.rw = Select(mask, rw, pose.rw);
    pose.rx = Select(mask, rx, pose.rx);
    pose.ry = Select(mask, ry, pose.ry);
    pose.rz = Select(mask, rz, pose.rz);
    // True means at least one lane took a step, not that a parent remains; the next call finds
    // that out.
    return true;
}

// Writes only the first `count` lanes, so the identity lanes used as filling never reach the
// caller. The array is aligned because _mm_store_ps requires 16 bytes.
void Store(const PoseLanes& pose, Pose* poses, size_t count) {
    alignas(16) float v[10][4];
    const __m128 all[10] = {pose.position.x, pose.position.y, pose.position.z, pose.scale.x, pose.scale.y,
                            pose.scale.z, pose.rx, pose.ry, pose.rz, pose.rw};
    for (int i = 0; i < 10; ++i)
        _mm_store_ps(v[i], all[i]);
    for (size_t lane = 0; lane < count; ++lane) {
        Pose& p = poses[lane];
        p.Position = Vector3(v[0][lane], v[1][lane], v[2][lane]);
        p.Scale = Vector3(v[3][lane], v[4][lane], v[5][lane]);
        // Row 9 is w, which the constructor wants first; rows 6 to 8 are x, y and z.
        p.Rotation = Quaternion(v[9][lane], v[6][lane], v[7][lane], v[8][lane]);
    }
}

// Up to eight chains, two groups of four climbed in the same loop so that each hides the
// other's latency.
void WorldPoses8(const Transform* const* transforms, Pose* poses, size_t count) {
    // Starts as all nulls, so slots past `count` load as identity and never climb. Chain 5 lands
    // in group 1, lane 1. A count above 8 would write outside the array.
    const Transform* at[2][4] = {};
    for (size_t i = 0; i < count; ++i)
        at[i / 4][i % 4] = transforms[i];
    PoseLanes pose[2];
    LoadLocals(at[0], pose[0]);
    LoadLocals(at[1], pose[1]);
    // With four chains or fewer the second group is left out from the start.
    bool climbing[2] = {true, count > 4};
    while (climbing[0] || climbing[1]) {
        for (int g = 0; g < 2; ++g)
            if (climbing[g])
                climbing[g] = Climb(at[g], pose[g]);
    }
    Store(pose[0], poses, std::min<size_t>(count, 4));
    if (count > 4)
        Store(pose[1], poses + 4, count - 4);
}

} // namespace

// Every pointer must be non-null. Roots are written at once and chains when their batch is
// climbed, so results are not filled in input order: for root, child, root, entry 1 is written
// last.
void WorldPoses(const Transform* const* transforms, Pose* poses, size_t count) {
    // A root's placement is its own, with nothing to climb: only chains go to the lanes.
    constexpr size_t Lanes = 8;
    const Transform* chains[Lanes];
    // The index in `poses` that each gathered chain came from, needed because skipped roots leave
    // gaps.
    size_t to[Lanes];
    Pose climbed[Lanes];
    size_t gathered = 0;
    auto climb = [&] {
        WorldPoses8(chains, climbed, gathered);
        for (size_t k = 0; k < gathered; ++k)
            poses[to[k]] = climbed[k];
        gathered = 0;
    };
    for (size_t i = 0; i < count; ++i) {
        const Transform& t = *transforms[i];
        if (!t.Parent()) {
            poses[i] = WorldPose(t);
            continue;
        }
        chains[gathered] = &t;
        to[gathered] = i;
        if (++gathered == Lanes)
            climb();
    }
    // Climbs the last, partly filled batch: 11 chains make one batch of 8 and one of 3.
    if (gathered > 0)
        climb();
}

#else

void WorldPoses(const Transform* const* transforms, Pose* poses, size_t count) {
    for (size_t i = 0; i < count; ++i)
        poses[i] = WorldPose(*transforms[i]);
}

#endif

// When the collider gives no shape this returns before Center and Rotation are set, so `placed` is
// usable only after true.
bool PlaceShape(const Collider& collider, const Pose& pose, PlacedShape& placed) {
    if (!collider.ScaledShape(pose.Scale, placed.Shape))
        return false;
    // The collider's centre is in the object's space and takes the full placement: (0, 1, 0) with
    // scale 2, no rotation and position (5, 0, 0) gives (5, 2, 0).
    placed.Center = pose.Position + pose.Rotation * (pose.Scale * collider.Center);
    placed.Rotation = pose.Rotation;
    return true;
}

namespace {

// The world direction of the capsule's core. The clamp keeps the index within the three components
// whatever Axis holds.
Vector3 CapsuleAxis(const PlacedShape& p) {
    Vector3 axis(0.0f);
    axis[std::clamp(p.Shape.Axis, 0, 2)] = 1.0f;
    return p.Rotation * axis;
}

// A floor for sizes in the ray tests only; BoundsOf and SignedDistance use the sizes as they are.
constexpr float SmallestSize = 1e-4f;
// Rays that start on a surface enter it at 0 though rounding may put the entry a hair behind.
constexpr float OnSurface = 1e-5f;

// The first distance >= 0 at which the ray is inside the sphere, if any.
bool SphereEntry(Vector3 center, float radius, Vector3 origin, Vector3 direction, float& t) {
    // Solves |m + t * direction| = radius. The direction must have unit length, which leaves t * t
    // + 2 * b * t + c = 0. From 5 units before a sphere of radius 1: b = -5, c = 24, disc = 1, t =
    // 4.
    const Vector3 m = origin - center;
    const float b = glm::dot(m, direction);
    const float c = glm::dot(m, m) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0)
        return false;
    t = -b - std::sqrt(disc);
    // The nearer root lies behind a ray that starts inside, so such a ray has no entry: from the
    // centre of a unit sphere t is -1.
    if (t < -OnSurface)
        return false;
    t = std::max(t, 0.0f);
    return true;
}

// Works in the box's space, where each pair of faces bounds a slab along one axis. The ray is in
// the box while it is in all three slabs, from the latest entry to the earliest exit. Rotation
// keeps lengths, so the distance found there holds in the world.
bool BoxEntry(const PlacedShape& p, Vector3 origin, Vector3 direction, float maxDistance, float& t,
              Vector3& normal) {
    const Quaternion back = Math::Inverse(p.Rotation);
    const Vector3 o = back * (origin - p.Center);
    const Vector3 d = back * direction;
    const Vector3 half = glm::max(p.Shape.HalfExtents, Vector3(SmallestSize));
    float enter = -Math::Infinity, leave = Math::Infinity;
    int face = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to a slab never crosses its faces: it misses if it starts outside and is
        // otherwise unlimited by this axis. This also avoids dividing by zero.
        if (d[i] == 0) {
            if (std::abs(o[i]) > half[i])
                return false;
            continue;
        }
        const float inverse = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inverse;
        float t1 = (half[i] - o[i]) * inverse;
        // A ray going the negative way meets the far face first.
        if (t0 > t1)
            std::swap(t0, t1);
        // Strictly greater, so a ray entering exactly on an edge takes the normal of the lower
        // axis.
        if (t0 > enter) {
            enter = t0;
            face = i;
        }
        leave = std::min(leave, t1);
    }
    if (enter > leave || enter < -OnSurface || enter > maxDistance)
        return false;
    Vector3 n(0.0f);
    // The entered face looks against the ray: moving towards +x, it comes in through the -x face.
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
    // Splitting off the part along the axis leaves a circle problem in the plane across it.
    const float md = glm::dot(m, axis), dd = glm::dot(direction, axis);
    const Vector3 mPerp = m - axis * md, dPerp = direction - axis * dd;
    const float a = glm::dot(dPerp, dPerp);
    // Zero when the ray runs parallel to the axis; then the caps alone decide.
    if (a > 0) {
        const float b = glm::dot(mPerp, dPerp);
        const float c = glm::dot(mPerp, mPerp) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float side = (-b - std::sqrt(disc)) / a;
            // The quadratic describes an endless cylinder, so a hit counts only between the caps'
            // centres, 0 to 2 * h from the bottom one.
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
    // The nearest point of the core segment gives the normal for side and caps alike. With h = 1,
    // a hit at 2.5 clamps to 2, so the normal points away from the upper cap's centre.
    const float along = std::clamp(glm::dot(point - bottom, axis), 0.0f, 2 * h);
    normal = Math::Normalize(point - (bottom + axis * along));
    return true;
}

} // namespace

// The extents are half sizes around the centre, along the world's axes.
Bounds BoundsOf(const PlacedShape& p) {
    Bounds b;
    b.center = p.Center;
    switch (p.Shape.Type) {
    case ColliderShape::Kind::Box: {
        // glm indexes columns first, so r[i][row] is how far box axis i reaches along a world
        // axis. Absolute values add up the farthest corner: half extents of 1 turned 45 degrees
        // about z reach about 1.414 on x.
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

// `distance` and `normal` are written only when the result is true.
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
        // Per axis, how far the point lies beyond the face, negative when within. At most one of
        // the two terms below is non-zero: with half extents 1, local (4, 5, 0) gives q = (3, 4,
        // -1) and distance 5, while (0.5, 0, 0) gives -0.5, the nearest face.
        const Vector3 q = glm::abs(local) - p.Shape.HalfExtents;
        const float outside = glm::length(glm::max(q, Vector3(0.0f)));
        const float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
        return outside + inside;
    }
    case ColliderShape::Kind::Sphere:
        return glm::length(point - p.Center) - p.Shape.Radius;
    case ColliderShape::Kind::Capsule: {
        const Vector3 axis = CapsuleAxis(p);
        // The nearest point on the core segment, measured from the centre; from there the capsule
        // is a sphere around that point.
        const float t = std::clamp(glm::dot(point - p.Center, axis), -p.Shape.HalfHeight, p.Shape.HalfHeight);
        return glm::length(point - (p.Center + axis * t)) - p.Shape.Radius;
    }
    }
    return 0;
}

} // namespace Engine
