// The engine's maths on top of glm, with the engine's conventions: left-handed, +X right, +Y up,
// +Z forward, angles in degrees unless a name says radians, quaternions (x, y, z, w) with the right
// factor of a product applied first. Scalars, vectors and quaternions; no geometry queries.
#pragma once

#include "engine/math/Types.h"

#include <cstring>
#include <limits>
#include <type_traits>

namespace Engine::Math {

// Sameness to the bit, signed zeros and NaNs included: what a kept result is checked against, so it
// stands only for the very input it was made from. For plain values without padding.
template <class T> bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f; // smallest positive float, as engines name it
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// Scalars
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t); // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
float Sign(float f);  // Sign(0) = +1
float Round(float f); // half to even
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);
float Atan2(float y, float x); // radians, y first
float SmoothStep(float from, float to, float t);
// Critically damped spring towards target. dt must be positive (the formula divides by it).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float dt);

// Vectors
bool Equal(Vector2 a, Vector2 b); // squared length of the difference below 1e-10
bool Equal(Vector3 a, Vector3 b);
float Magnitude(Vector3 v);
float SqrMagnitude(Vector3 v);
float Magnitude(Vector2 v);
float SqrMagnitude(Vector2 v);
Vector3 Normalize(Vector3 v); // zero when |v| <= 1e-5
Vector2 Normalize(Vector2 v);
float Dot(Vector3 a, Vector3 b);
float Dot(Vector2 a, Vector2 b);
Vector3 Cross(Vector3 a, Vector3 b);
float Distance(Vector3 a, Vector3 b);
float Distance(Vector2 a, Vector2 b);
float Angle(Vector3 from, Vector3 to); // unsigned degrees
float Angle(Vector2 from, Vector2 to);
float SignedAngle(Vector2 from, Vector2 to); // counter-clockwise positive
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector2 Lerp(Vector2 a, Vector2 b, float t);
Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
Vector3 Slerp(Vector3 a, Vector3 b, float t);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
// A unit vector at right angles to v: +Y's part across v, or +X's when v is (nearly) vertical; zero for
// a zero v. The axis used for half-turns between opposite directions.
Vector3 Orthogonal(Vector3 v);
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
Vector3 Reflect(Vector3 direction, Vector3 normal);
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector2 ClampMagnitude(Vector2 v, float maxLength);
Vector3 Scale(Vector3 a, Vector3 b);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt);

// Quaternions
Quaternion Identity();
bool Equal(const Quaternion& a, const Quaternion& b); // dot > 1 - 1e-6, no absolute value
float Dot(const Quaternion& a, const Quaternion& b);
float Angle(const Quaternion& a, const Quaternion& b); // degrees
Quaternion Euler(float x, float y, float z);           // = qY(y) * qX(x) * qZ(z)
Quaternion Euler(Vector3 eulerDegrees);
Vector3 EulerAngles(const Quaternion& q); // each in [0, 360)
Quaternion AngleAxis(float degrees, Vector3 axis);
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis); // degrees in [0, 360], unit axis
Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3(0, 1, 0));
Quaternion FromToRotation(Vector3 from, Vector3 to);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t); // t clamped, short arc
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t); // t clamped, short arc, normalised
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
Vector3 Rotate(const Quaternion& q, Vector3 v); // q * v
// Scales, then rotates, then translates: the local-to-parent matrix of a transform.
Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);

// Colours
Color Lerp(const Color& a, const Color& b, float t);

} // namespace Engine::Math
