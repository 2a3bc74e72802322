/*
 * Scalar helpers for blending, wrapping, angles in degrees, rounding and damped motion. Several
 * build on others here: Clamp01 limits blend factors, Repeat wraps a value into a range, and
 * DeltaAngle uses Repeat to find the short way round, which the angle versions feed to the plain
 * ones. Nothing is kept between calls: SmoothDamp's velocity belongs to the caller, who passes the
 * same variable back each step.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

float Clamp(float value, float min, float max) {
    // Not std::clamp: callers pass min > max now and then, which std::clamp leaves undefined.
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// A range of no width gives 0 instead of dividing by zero. The range may run backwards: a = 10, b
// = 0, value = 7.5 gives -2.5 / -10 = 0.25.
float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

// The tolerance grows with the larger magnitude, about 0.001 at 1000, and the Epsilon term sets a
// floor for it near zero.
bool Approximately(float a, float b) {
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, Epsilon * 8.0f);
}

// floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
// rounding that lands just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// The result lies in (-180, 180]: 350 to 10 gives 20, while 10 to 350 gives 340 - 360 = -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// nearbyint follows the current rounding mode, which nothing in the program changes from the default
// round-half-to-even.
float Round(float f) { return std::nearbyint(f); }

int RoundToInt(float f) { return static_cast<int>(Round(f)); }

int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }

int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

float Atan2(float y, float x) { return std::atan2(y, x); }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Written negated so that a NaN step returns here too; a zero step would divide by zero below.
    if (!(dt > 0.0f)) {
        return current;
    }
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // A cheap rational fit of exp(-x), within a fraction of a percent for the steps a frame takes.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Speed is limited by shortening the gap the spring sees: smoothTime 0.5 and maxSpeed 10 cap
    // it at 5.
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float to = target;
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    // Never overshoot: the spring may not carry the value past where it was heading.
    if ((to - current > 0.0f) == (out > to)) {
        out = to;
        velocity = (out - to) / dt;
    }
    return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float dt) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
}

} // namespace Engine::Math
