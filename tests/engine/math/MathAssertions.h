// Tolerant comparisons for vectors, quaternions and Euler angles in the maths tests, reporting every
// component on failure. Quaternions compare component by component: q and -q are told apart on purpose.
#pragma once

#include "engine/math/Types.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

namespace Engine::Testing {

// An absolute bound per component that does not grow with the values; a test whose arithmetic
// loses more digits passes a wider one.
inline constexpr float VectorTolerance = 1e-6f;
// In degrees. Neighbouring floats near 360 are about 3e-5 apart, so VectorTolerance would demand
// bit equality there.
inline constexpr float AngleTolerance = 1e-4f;

// The overloads below copy their components into arrays and end up here. On failure the result
// carries both full tuples, which EXPECT_TRUE then prints.
inline ::testing::AssertionResult ComponentsNear(const float* actual, const float* expected, int count,
                                                 float tolerance) {
    bool near = true;
    for (int i = 0; i < count; ++i) {
        // A NaN on either side makes the comparison false, so it counts as a mismatch.
        near = near && std::fabs(actual[i] - expected[i]) <= tolerance;
    }
    if (near) {
        return ::testing::AssertionSuccess();
    }
    std::ostringstream message;
    // Nine significant digits are enough to tell any two different floats apart.
    message << std::setprecision(9) << "got (";
    for (int i = 0; i < count; ++i) {
        message << (i ? ", " : "") << actual[i];
    }
    message << "), expected (";
    for (int i = 0; i < count; ++i) {
        message << (i ? ", " : "") << expected[i];
    }
    message << ") within " << tolerance;
    return ::testing::AssertionFailure() << message.str();
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = VectorTolerance) {
    float got[2] = {actual.x, actual.y};
    float want[2] = {expected.x, expected.y};
    return ComponentsNear(got, want, 2, tolerance);
}

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = VectorTolerance) {
    float got[3] = {actual.x, actual.y, actual.z};
    float want[3] = {expected.x, expected.y, expected.z};
    return ComponentsNear(got, want, 3, tolerance);
}

// Expected in storage order (x, y, z, w).
inline ::testing::AssertionResult Near(Quaternion actual, Vector4 expectedXyzw,
                                       float tolerance = VectorTolerance) {
    float got[4] = {actual.x, actual.y, actual.z, actual.w};
    float want[4] = {expectedXyzw.x, expectedXyzw.y, expectedXyzw.z, expectedXyzw.w};
    return ComponentsNear(got, want, 4, tolerance);
}

inline ::testing::AssertionResult Near(Quaternion actual, Quaternion expected,
                                       float tolerance = VectorTolerance) {
    return Near(actual, Vector4(expected.x, expected.y, expected.z, expected.w), tolerance);
}

// Compares angles as plain numbers without wrapping, so 359.99 does not match -0.01. That lets the
// tests pin the range in which angles are read back.
inline ::testing::AssertionResult AnglesNear(Vector3 actual, Vector3 expected) {
    return Near(actual, expected, AngleTolerance);
}

} // namespace Engine::Testing
