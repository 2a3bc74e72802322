#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>

// One draw per statement throughout: two draws in one expression are evaluated in an unspecified
// order, and g++ and clang would then produce different sequences from the same seed.

namespace Engine {

namespace {

constexpr float TwoPi = 6.28318530717958647692f;

// A Weyl sequence through the murmur3 finaliser: neighbouring seeds give unrelated states.
uint32_t SplitMix32(uint32_t& x) {
    x += 0x9E3779B9u;
    uint32_t z = x;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

// The effects' seed for a game seed: any fixed change, so the two sequences differ.
uint32_t EffectsSeed(uint32_t seed) { return seed ^ 0x9E3779B9u; }

} // namespace

RandomGenerator::RandomGenerator(uint32_t seed) { InitState(seed); }

void RandomGenerator::InitState(uint32_t seed) {
    uint32_t x = seed;
    for (uint32_t& word : state.s)
        word = SplitMix32(x);
    // xorshift never leaves the all-zero state; the odds are negligible, the cost of the check is not.
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0)
        state.s[0] = 1;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = state.s[0];
    t ^= t << 11;
    t ^= t >> 8;
    state.s[0] = state.s[1];
    state.s[1] = state.s[2];
    state.s[2] = state.s[3];
    uint32_t w = state.s[3];
    w ^= w >> 19;
    state.s[3] = w ^ t;
    return state.s[3];
}

float RandomGenerator::Value() {
    // 2^23 evenly spaced values, each exact in a float, so 0 and 1 are both reachable exactly. The
    // high bits are the better ones in xorshift.
    const uint32_t bits = NextUInt() >> 9;
    return static_cast<float>(bits) / 8388607.0f;
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    // This form yields each bound exactly at t = 0 and t = 1 and cannot overflow for wide ranges;
    // rounding in between can stray by an ulp, hence the clamp.
    const float v = min * (1.0f - t) + max * t;
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int RandomGenerator::Range(int min, int max) {
    if (min == max)
        return min;
    const int64_t difference = static_cast<int64_t>(max) - static_cast<int64_t>(min);
    const uint32_t span = static_cast<uint32_t>(difference < 0 ? -difference : difference);

    // Lemire's multiply-and-reject: unbiased, and usually a single draw.
    uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    const int64_t offset = static_cast<int64_t>(product >> 32);
    // Counting down from min when the bounds are reversed gives (max, min].
    return static_cast<int>(difference < 0 ? min - offset : min + offset);
}

Vector2 RandomGenerator::InsideUnitCircle() {
    const float radiusDraw = Value();
    const float angleDraw = Value();
    const float radius = std::sqrt(radiusDraw);
    const float angle = angleDraw * TwoPi;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Height uniform in [-1, 1] with a uniform azimuth is uniform over the sphere (Archimedes).
    const float z = Range(-1.0f, 1.0f);
    const float angleDraw = Value();
    const float angle = angleDraw * TwoPi;
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {ring * std::cos(angle), ring * std::sin(angle), z};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    const Vector3 direction = OnUnitSphere();
    const float radiusDraw = Value();
    return direction * std::cbrt(radiusDraw);
}

RandomGenerator::State RandomGenerator::GetState() const { return state; }

void RandomGenerator::SetState(const State& newState) {
    if ((newState.s[0] | newState.s[1] | newState.s[2] | newState.s[3]) == 0) {
        InitState(0);
        return;
    }
    state = newState;
}

RandomGenerator& Random::Generator() {
    static RandomGenerator generator(0);
    return generator;
}

RandomGenerator& Random::EffectsGenerator() {
    static RandomGenerator generator(EffectsSeed(0));
    return generator;
}

void Random::InitState(uint32_t seed) {
    Generator().InitState(seed);
    EffectsGenerator().InitState(EffectsSeed(seed));
}
float Random::Value() { return Generator().Value(); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
Vector2 Random::InsideUnitCircle() { return Generator().InsideUnitCircle(); }
Vector3 Random::InsideUnitSphere() { return Generator().InsideUnitSphere(); }
Vector3 Random::OnUnitSphere() { return Generator().OnUnitSphere(); }

} // namespace Engine
