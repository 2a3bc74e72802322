// Seeded pseudo-random numbers with the engine's range rules, identical on every compiler and standard
// library: the generator and every mapping to floats, ranges and shapes are our own code. Meant for
// gameplay variety and repeatable runs, not for cryptography.
#pragma once

#include "engine/math/Types.h"

#include <cstdint>

namespace Engine {

// An xorshift128 generator. Game code uses the program-wide one through Random; tests and tools may
// make their own so they neither disturb nor depend on it.
class RandomGenerator {
public:
    struct State {
        uint32_t s[4];
        bool operator==(const State&) const = default;
    };

    explicit RandomGenerator(uint32_t seed = 0);

    // Restarts the sequence: the same seed always gives the same sequence.
    void InitState(uint32_t seed);

    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform between the bounds, both included; the bounds may come in either order.
    float Range(float min, float max);
    // Uniform in [min, max), min when the bounds are equal, and in (max, min] when max < min.
    int Range(int min, int max);
    // Uniform in area over the disc of radius 1, edge included.
    Vector2 InsideUnitCircle();
    // Uniform in volume over the ball of radius 1, surface included.
    Vector3 InsideUnitSphere();
    // Uniform over the sphere of radius 1.
    Vector3 OnUnitSphere();

    // For saving and resuming a sequence. An all-zero state, which would only ever yield zeros, is
    // taken as seed 0.
    State GetState() const;
    void SetState(const State& state);

private:
    State state;
};

// The program-wide generator used by game code. It starts as seed 0; the application seeds it once at
// start-up (headless runs from the command line, so a run can be repeated exactly).
class Random {
public:
    static RandomGenerator& Generator();
    // The program-wide generator of visual effects (particle systems seed themselves from it). It
    // is apart from the game's so that an effect, shown or not, never shifts the game's draws;
    // InitState seeds it too, with a sequence of its own, so effects repeat with the run.
    static RandomGenerator& EffectsGenerator();
    // Seeds both generators.
    static void InitState(uint32_t seed);
    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static Vector3 OnUnitSphere();
};

} // namespace Engine
