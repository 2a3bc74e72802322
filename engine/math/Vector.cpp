/*
 * Vector maths on the glm types: lengths, angles, projections, blending, and limited or damped
 * steps towards a target. Divisions by a length are guarded, so vectors too short to have a
 * direction give zero or fall back to straight-line motion. Slerp and RotateTowards treat
 * direction and length separately, turning about the cross product and asking Orthogonal for an
 * axis when the directions are opposite. SmoothDamp keeps its state in the caller's velocity.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

namespace {

// Directions closer than this (in unit dot product) count as parallel or opposite.
constexpr float ParallelDot = 1.0f - 1e-5f;

// Turns v about a unit axis, clockwise seen from the axis' tip.
Vector3 Turn(Vector3 v, Vector3 unitAxis, float radians) { return glm::angleAxis(radians, unitAxis) * v; }

} // namespace

bool Equal(Vector2 a, Vector2 b) { return SqrMagnitude(a - b) < 1e-10f; }

bool Equal(Vector3 a, Vector3 b) { return SqrMagnitude(a - b) < 1e-10f; }

float Magnitude(Vector3 v) { return std::sqrt(SqrMagnitude(v)); }

float SqrMagnitude(Vector3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

float Magnitude(Vector2 v) { return std::sqrt(SqrMagnitude(v)); }

float SqrMagnitude(Vector2 v) { return v.x * v.x + v.y * v.y; }

// Lengths up to 1e-5 give exactly zero, a result Orthogonal tests for.
Vector3 Normalize(Vector3 v) {
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}

Vector2 Normalize(Vector2 v) {
    float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector2(0.0f);
}

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

Vector3 Cross(Vector3 a, Vector3 b) { return glm::cross(a, b); }

float Distance(Vector3 a, Vector3 b) { return Magnitude(a - b); }

float Distance(Vector2 a, Vector2 b) { return Magnitude(a - b); }

// acos(dot / (|from| |to|)) in exact terms, computed as atan2(|cross|, dot) in double: acos is steep near
// +-1, so in float two vectors a thousandth of a radian apart would read a few percent off.
float Angle(Vector3 from, Vector3 to) {
    double ax = from.x, ay = from.y, az = from.z, bx = to.x, by = to.y, bz = to.z;
    // One square root of the multiplied squares gives |from| |to|. A product this small means
    // there is no usable direction, and the angle reads 0.
    double lengths = std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    if (lengths < 1e-15) {
        return 0.0f;
    }
    double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    double dot = ax * bx + ay * by + az * bz;
    return float(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * (180.0 / 3.14159265358979323846));
}

float Angle(Vector2 from, Vector2 to) { return Angle(Vector3(from, 0.0f), Vector3(to, 0.0f)); }

// Positive from +X towards +Y: (1, 0) to (0, 1) gives +90. Exactly opposite vectors give +180,
// since Sign(0) is 1.
float SignedAngle(Vector2 from, Vector2 to) { return Angle(from, to) * Sign(from.x * to.y - from.y * to.x); }

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }

// Length and direction are blended apart: (1, 0, 0) to (0, 3, 0) at t = 0.5 gives length 2 turned
// by 45 degrees, about (1.41, 1.41, 0).
Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    float lengthA = Magnitude(a);
    float lengthB = Magnitude(b);
    if (lengthA < 1e-5f || lengthB < 1e-5f) {
        return LerpUnclamped(a, b, t);
    }
    float length = lengthA + (lengthB - lengthA) * t;
    Vector3 directionA = a / lengthA;
    float dot = Dot(directionA, b / lengthB);
    if (dot > ParallelDot) {
        return LerpUnclamped(a, b, t);
    }
    // Opposite directions have a cross product too short to name an axis, so the half turn goes
    // round a perpendicular one picked by Orthogonal.
    if (dot < -ParallelDot) {
        return Turn(directionA, Orthogonal(directionA), PI * t) * length;
    }
    Vector3 axis = Normalize(Cross(directionA, b / lengthB));
    // acos needs no clamp here: the two tests above leave dot strictly between -1 and 1.
    return Turn(directionA, axis, std::acos(dot) * t) * length;
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 delta = target - current;
    float distance = Magnitude(delta);
    // The zero test matters for a negative step, where the first test fails and the division below
    // would be by zero.
    if (distance <= maxDistanceDelta || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistanceDelta;
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 delta = target - current;
    float distance = Magnitude(delta);
    if (distance <= maxDistanceDelta || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistanceDelta;
}

Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float currentLength = Magnitude(current);
    float targetLength = Magnitude(target);
    if (currentLength > 1e-5f && targetLength > 1e-5f) {
        Vector3 from = current / currentLength;
        Vector3 to = target / targetLength;
        float dot = Dot(from, to);
        if (dot <= ParallelDot) {
            float length = MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
            // Rounding can push dot just under -1, where acos gives NaN; the upper side is already
            // bounded by the test above.
            float angle = std::acos(std::max(dot, -1.0f));
            if (maxRadiansDelta >= angle) {
                return to * length;
            }
            Vector3 axis = dot < -ParallelDot ? Orthogonal(from) : Normalize(Cross(from, to));
            return Turn(from, axis, maxRadiansDelta) * length;
        }
    }
    // Reached when the directions are nearly parallel or one vector is nearly zero; only the
    // length limit applies then.
    return MoveTowards(current, target, maxMagnitudeDelta);
}

Vector3 Orthogonal(Vector3 v) {
    Vector3 direction = Normalize(v);
    if (direction == Vector3(0.0f)) {
        return Vector3(0.0f);
    }
    // Near the vertical, +Y's part at right angles to v is too short to point anywhere reliable.
    Vector3 reference = std::fabs(direction.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    return Normalize(ProjectOnPlane(reference, direction));
}

Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sqrLength = SqrMagnitude(onNormal);
    if (sqrLength < Epsilon) {
        return Vector3(0.0f);
    }
    // Dividing by the squared length lets onNormal have other lengths than 1: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 * 2 = 3 along X.
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

// A zero normal projects to zero, so v comes back unchanged.
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

// The normal must have unit length, as nothing here divides by its square: (1, -1, 0) off (0, 1,
// 0) gives (1, 1, 0).
Vector3 Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sqrLength = SqrMagnitude(v);
    // Comparing squares saves the root for short vectors, and a zero vector never reaches the
    // division.
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sqrLength = SqrMagnitude(v);
    if (sqrLength > maxLength * maxLength) {
        return v / std::sqrt(sqrLength) * maxLength;
    }
    return v;
}

Vector3 Scale(Vector3 a, Vector3 b) { return a * b; }

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt) {
    if (!(dt > 0.0f)) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Capping the gap by magnitude rather than per axis keeps its direction.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 to = target;
    target = current - change;
    Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    Vector3 out = target + (change + temp) * k;
    // A positive dot product means out lies beyond the goal as seen from current; it is then put
    // on the goal with zero velocity.
    if (Dot(to - current, out - to) > 0.0f) {
        out = to;
        velocity = (out - to) / dt;
    }
    return out;
}

} // namespace Engine::Math
