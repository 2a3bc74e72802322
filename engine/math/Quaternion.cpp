#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

namespace {

constexpr double RadiansToDegrees = 180.0 / 3.14159265358979323846;

Quaternion AboutAxis(float degrees, Vector3 unitAxis) {
    float half = degrees * Deg2Rad * 0.5f;
    float s = std::sin(half);
    return Quaternion(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

// Moves an angle read in (-180, 180] into [0, 360). The bands of about 1e-4 radians either side of zero
// keep a value that is zero up to rounding reading as 0 rather than as 360.
float FoldDegrees(double degrees) {
    float angle = float(degrees);
    if (angle < -0.005729578f) {
        angle += 360.0f;
    }
    if (angle > 359.99427f) {
        angle -= 360.0f;
    }
    return angle;
}

} // namespace

Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

bool Equal(const Quaternion& a, const Quaternion& b) { return double(Dot(a, b)) > 1.0 - 1e-6; }

float Dot(const Quaternion& a, const Quaternion& b) {
    return float(double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w);
}

float Angle(const Quaternion& a, const Quaternion& b) {
    double ax = a.x, ay = a.y, az = a.z, aw = a.w, bx = b.x, by = b.y, bz = b.z, bw = b.w;
    double dot = ax * bx + ay * by + az * bz + aw * bw;
    if (std::min(std::fabs(dot), 1.0) > 1.0 - 1e-6) {
        return 0.0f;
    }
    // 2 acos(|dot|) for unit quaternions, taken as the angle of the relative rotation conj(a) * b: its
    // vector part holds the sine, which float keeps precise for small turns where the cosine has no
    // digits left.
    double vx = aw * bx - ax * bw - ay * bz + az * by;
    double vy = aw * by - ay * bw - az * bx + ax * bz;
    double vz = aw * bz - az * bw - ax * by + ay * bx;
    return float(2.0 * std::atan2(std::sqrt(vx * vx + vy * vy + vz * vz), std::fabs(dot)) * RadiansToDegrees);
}

Quaternion Euler(float x, float y, float z) {
    return AboutAxis(y, Vector3(0, 1, 0)) * AboutAxis(x, Vector3(1, 0, 0)) * AboutAxis(z, Vector3(0, 0, 1));
}

Quaternion Euler(Vector3 eulerDegrees) { return Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z); }

Vector3 EulerAngles(const Quaternion& q) {
    // The matrix is built in double: from a float quaternion it is then orthonormal to double precision,
    // so the angles are exact for the rotation given, even a few millionths of a degree from the pole.
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double norm = x * x + y * y + z * z + w * w;
    if (norm == 0.0) {
        return Vector3(0.0f);
    }
    double s = 2.0 / norm;
    double m12 = s * (y * z - w * x);
    double sinPitch = std::clamp(-m12, -1.0, 1.0);
    double pitch, yaw, roll;
    // Within about 1e-4 degrees of straight up or down, yaw and roll turn about the same axis and only
    // their combination is defined; float rounding would decide the split, so all of it goes to yaw.
    if (1.0 - std::fabs(sinPitch) < 1e-12) {
        pitch = sinPitch > 0.0 ? 90.0 : -90.0;
        double m00 = 1.0 - s * (y * y + z * z);
        double m20 = s * (x * z - w * y);
        yaw = std::atan2(-m20, m00) * RadiansToDegrees;
        roll = 0.0;
    } else {
        double m02 = s * (x * z + w * y);
        double m22 = 1.0 - s * (x * x + y * y);
        double m10 = s * (x * y + w * z);
        double m11 = 1.0 - s * (x * x + z * z);
        pitch = std::asin(sinPitch) * RadiansToDegrees;
        yaw = std::atan2(m02, m22) * RadiansToDegrees;
        roll = std::atan2(m10, m11) * RadiansToDegrees;
    }
    return Vector3(FoldDegrees(pitch), FoldDegrees(yaw), FoldDegrees(roll));
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 unitAxis = Normalize(axis);
    if (unitAxis == Vector3(0.0f)) {
        return Identity();
    }
    return AboutAxis(degrees, unitAxis);
}

void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis) {
    Quaternion unit = Normalize(q);
    double sinHalf = std::sqrt(double(unit.x) * unit.x + double(unit.y) * unit.y + double(unit.z) * unit.z);
    if (sinHalf < 1e-12) {
        degrees = 0.0f;
        axis = Vector3(1, 0, 0);
        return;
    }
    // atan2 rather than acos(w): it keeps its precision for small turns.
    degrees = float(2.0 * std::atan2(sinHalf, double(unit.w)) * RadiansToDegrees);
    axis = Vector3(float(unit.x / sinHalf), float(unit.y / sinHalf), float(unit.z / sinHalf));
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = Normalize(forward);
    if (z == Vector3(0.0f)) {
        return Identity();
    }
    Vector3 x = Normalize(Cross(Normalize(up), z));
    if (x == Vector3(0.0f)) {
        return FromToRotation(Vector3(0, 0, 1), forward);
    }
    Vector3 y = Cross(z, x);
    Quaternion q = glm::quat_cast(glm::mat3(x, y, z));
    // Either sign is the same rotation; a non-negative w keeps results comparable with Euler's.
    return q.w < 0.0f ? -q : q;
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    if (Magnitude(from) <= 1e-5f || Magnitude(to) <= 1e-5f) {
        return Identity();
    }
    // The half-way construction (cross, |from| |to| + dot), in double on the vectors as given: near
    // opposite directions both parts shrink towards zero, and normalising in float first would leave
    // their ratio, which is the angle, mostly rounding.
    double fx = from.x, fy = from.y, fz = from.z, tx = to.x, ty = to.y, tz = to.z;
    double lengths = std::sqrt((fx * fx + fy * fy + fz * fz) * (tx * tx + ty * ty + tz * tz));
    double cx = fy * tz - fz * ty, cy = fz * tx - fx * tz, cz = fx * ty - fy * tx;
    double w = lengths + fx * tx + fy * ty + fz * tz;
    if (w < 1e-12 * lengths) {
        Vector3 axis = Orthogonal(from);
        return Quaternion(0.0f, axis.x, axis.y, axis.z);
    }
    double length = std::sqrt(cx * cx + cy * cy + cz * cz + w * w);
    return Quaternion(float(w / length), float(cx / length), float(cy / length), float(cz / length));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

Quaternion Normalize(const Quaternion& q) {
    float length = glm::length(q);
    if (!(length > 1e-15f)) {
        return Identity();
    }
    return q / length;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion start = Normalize(a);
    Quaternion end = Normalize(b);
    float dot = Dot(start, end);
    if (dot < 0.0f) {
        end = -end;
        dot = -dot;
    }
    // Too close for sin(theta) to divide by; the straight line is indistinguishable from the arc.
    if (dot > 1.0f - 1e-6f) {
        return Normalize(start * (1.0f - t) + end * t);
    }
    float theta = std::acos(std::min(dot, 1.0f));
    float sinTheta = std::sin(theta);
    float weightStart = std::sin((1.0f - t) * theta) / sinTheta;
    float weightEnd = std::sin(t * theta) / sinTheta;
    return Normalize(start * weightStart + end * weightEnd);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    // q and -q are one rotation; blending towards the nearer of the two keeps the result away from zero.
    Quaternion end = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a * (1.0f - t) + end * t);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Rotate(const Quaternion& q, Vector3 v) { return q * v; }

Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    glm::mat3 r = glm::mat3_cast(Normalize(rotation));
    return Matrix4x4(Vector4(r[0] * scale.x, 0.0f), Vector4(r[1] * scale.y, 0.0f),
                     Vector4(r[2] * scale.z, 0.0f), Vector4(position, 1.0f));
}

} // namespace Engine::Math
