/*
 * Turns linear progress into eased progress with one closed formula per shape, and lists the
 * shapes by name for data. Eased settles the two ends first, then picks the formula; the power and
 * bounce families share the helpers above it, where the out form is the in form turned around (1 -
 * f(1 - t)) and the in-out form joins two half-size copies at t = 0.5. Nothing here keeps state. A
 * new shape needs its enumerator, a case in Eased and a row in the name table.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Overshoot of the back eases: about 10% past the end.
constexpr float BackOvershoot = 1.70158f;

float Power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

float InPower(float t, int n) { return Power(t, n); }
float OutPower(float t, int n) { return 1 - Power(1 - t, n); }
// Both halves meet at 0.5. For n = 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75 gives 1 -
// 0.25 / 2 = 0.875.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

// Four parabolas of the same steepness, each moved so that it meets its neighbour at exactly 1.
// The low points between them are 0.75, 0.9375 and 0.984375; at t = 2 / d, for instance, the
// second arc gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

// The first test is written as a negation so that a NaN t also gives 0.
float Eased(Ease ease, float t) {
    // The ends are exact for every ease: the exponential and elastic forms only approach them.
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    // Unset is replaced before the switch, so its own case only matters if DefaultEase were Unset
    // itself.
    switch (ease == Ease::Unset ? DefaultEase : ease) {
    case Ease::Unset:
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine:
        return std::sin(t * Pi / 2);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        return std::exp2(10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    // Dips below 0 until t reaches c / (c + 1), about 0.63; t = 0.5 gives about -0.088.
    case Ease::InBack: {
        constexpr float c = BackOvershoot;
        return (c + 1) * t * t * t - c * t * t;
    }
    case Ease::OutBack: {
        constexpr float c = BackOvershoot;
        const float u = t - 1;
        return 1 + (c + 1) * u * u * u + c * u * u;
    }
    case Ease::InOutBack: {
        // The larger overshoot makes up for part of the halving below; both branches still give
        // 0.5 at t = 0.5.
        constexpr float c = BackOvershoot * 1.525f;
        const float u = 2 * t;
        return t < 0.5f ? u * u * ((c + 1) * u - c) / 2
                        : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
    }
    case Ease::InElastic: {
        constexpr float c = 2 * Pi / 3;
        // The 10.75 shift puts the sine at -1 when t reaches 1, so the curve runs into the exact
        // end value without a jump.
        return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
        constexpr float c = 2 * Pi / 3;
        return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
    }
    case Ease::InOutElastic: {
        constexpr float c = 2 * Pi / 4.5f;
        // At t = 0.5 this is sin(-Pi / 2) = -1, which makes both branches 0.5.
        const float s = std::sin((20 * t - 11.125f) * c);
        return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2 : std::exp2(-20 * t + 10) * s / 2 + 1;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator, such as a number cast to Ease; it runs
    // linearly.
    return t;
}

} // namespace Engine

// Written by hand: a shape missing from the table still eases, but its name is not listed.
std::vector<std::pair<std::string, int>> Engine::EnumNames<Engine::Ease>::Values() {
    using enum Engine::Ease;
    const std::pair<const char*, Engine::Ease> names[] = {
        {"Unset", Unset},
        {"Linear", Linear},
        {"InSine", InSine},
        {"OutSine", OutSine},
        {"InOutSine", InOutSine},
        {"InQuad", InQuad},
        {"OutQuad", OutQuad},
        {"InOutQuad", InOutQuad},
        {"InCubic", InCubic},
        {"OutCubic", OutCubic},
        {"InOutCubic", InOutCubic},
        {"InQuart", InQuart},
        {"OutQuart", OutQuart},
        {"InOutQuart", InOutQuart},
        {"InQuint", InQuint},
        {"OutQuint", OutQuint},
        {"InOutQuint", InOutQuint},
        {"InExpo", InExpo},
        {"OutExpo", OutExpo},
        {"InOutExpo", InOutExpo},
        {"InCirc", InCirc},
        {"OutCirc", OutCirc},
        {"InOutCirc", InOutCirc},
        {"InBack", InBack},
        {"OutBack", OutBack},
        {"InOutBack", InOutBack},
        {"InElastic", InElastic},
        {"OutElastic", OutElastic},
        {"InOutElastic", InOutElastic},
        {"InBounce", InBounce},
        {"OutBounce", OutBounce},
        {"InOutBounce", InOutBounce},
    };
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [name, value] : names)
        out.emplace_back(name, static_cast<int>(value));
    return out;
}
