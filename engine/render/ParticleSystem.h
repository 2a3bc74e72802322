// A particle system as data and simulation: what it emits (a rate over time and bursts, from a
// sphere, hemisphere or cone), how its particles start (lifetime, speed, size, colour) and change over
// their life, and its playback (duration, looping, play, stop, child systems). It simulates in its own
// Update with its own seeded generator; a renderer draws its particles, this component draws nothing.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/random/Random.h"

#include <memory>
#include <new>
#include <vector>

namespace Engine {

enum class ParticleSystemSimulationSpace {
    Local, // particles are in the object's space and move with it
    World, // particles are in world space and stay where they were emitted
};

enum class ParticleSystemShapeType {
    Sphere,     // from inside a ball of ShapeRadius, outwards
    Hemisphere, // the half of that ball towards +Z
    Cone,       // from a disc of ShapeRadius across +Z, opening by ShapeAngle
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct ParticleBurst {
    // Seconds into each cycle (after the start delay); bursts at or after Duration never fire.
    float Time = 0;
    int Count = 30;

    static void Describe(RecordBuilder<ParticleBurst>& t);
};

struct Particle {
    // In the simulation space.
    Vector3 Position{0.0f};
    Vector3 Velocity{0.0f};
    float StartSize = 1;
    float Size = 1;
    Engine::Color StartColor;
    Engine::Color Color;
    float Age = 0;
    float Lifetime = 1;
};

class ParticleSystem : public Behaviour {
public:
    // Seconds of one emission cycle.
    float Duration = 5.0f;
    bool Looping = true;
    // Seconds between Play and the first emission.
    float StartDelay = 0.0f;
    // Plays whenever the component becomes enabled and active.
    bool PlayOnAwake = true;
    float StartLifetime = 5.0f;
    float StartSpeed = 5.0f;
    float StartSize = 1.0f;
    Color StartColor = Color::White();
    // Multiplies 9.81 world units per second squared, downwards in world space.
    float GravityModifier = 0.0f;
    // The pool's size: emission beyond it is dropped.
    int MaxParticles = 1000;
    ParticleSystemSimulationSpace SimulationSpace = ParticleSystemSimulationSpace::Local;
    // Seeded from the engine's effects generator on Awake (never the game's); otherwise from
    // RandomSeed at every restart.
    bool UseAutoRandomSeed = true;
    int RandomSeed = 0;

    float RateOverTime = 10.0f;
    std::vector<ParticleBurst> Bursts;

    ParticleSystemShapeType Shape = ParticleSystemShapeType::Cone;
    float ShapeRadius = 1.0f;
    // Cone only: degrees between +Z and a particle started at the disc's rim.
    float ShapeAngle = 25.0f;

    // Size multiplier from SizeAtStart at birth to SizeAtEnd at death, linearly.
    bool SizeOverLifetime = false;
    float SizeAtStart = 1.0f;
    float SizeAtEnd = 0.0f;
    // Colour multiplier from ColorAtStart at birth to ColorAtEnd at death, linearly.
    bool ColorOverLifetime = false;
    Color ColorAtStart = Color::White();
    Color ColorAtEnd = Color::Clear();

    // Starts a new cycle from time 0 unless it is already emitting; particles alive stay.
    // withChildren: the particle systems of every descendant object too.
    void Play(bool withChildren = true);
    // Ends emission now; the particles left live out their lives, or go at once when cleared.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes every particle; emission goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now (as many as the pool has room for), playing or not.
    void Emit(int count);
    // Advances this system (not its children) by `deltaTime` seconds: particles age, move and die,
    // then emission due in that time happens. Update does this with the frame's delta.
    void Simulate(float deltaTime);

    // Emitting, waiting for its start delay, or holding live particles; with children, any of them.
    bool IsAlive(bool withChildren = true) const;
    bool IsEmitting() const { return isEmitting; }
    // From Play until Stop, or until a cycle that does not loop has ended and its particles are gone.
    bool IsPlaying() const { return isPlaying; }
    bool IsStopped() const { return !isPlaying; }
    // Seconds since Play (start delay included).
    float PlaybackTime() const { return time; }
    int ParticleCount() const { return static_cast<int>(pool.size()); }
    // Live particles, in no particular order. The list is put together here, Size and Colour
    // from the settings in force when each particle last aged: only what draws or inspects the
    // particles pays for it.
    const std::vector<Particle>& Particles() const {
        if (shownUpTo < pool.size() || shown.size() != pool.size() || shown.capacity() < pool.capacity())
            Show();
        return shown;
    }

    void Awake() override;
    void OnEnable() override;
    // Stops and clears: a deactivated effect holds nothing.
    void OnDisable() override;
    void Update() override;

    static void Describe(RecordBuilder<ParticleSystem>& t);

private:
    template <class F> void ForEachChildSystem(F&& f) const;
    // A new particle that has lived `age` seconds already.
    void EmitOne(float age);
    // What a particle's aging changes, apart from what it was born with: a step walks only this.
    struct Motion {
        Vector3 Position{0.0f};
        Vector3 Velocity{0.0f};
        float Age = 0;
        float Lifetime = 1;
    };
    struct Birth {
        float StartSize = 1;
        Engine::Color StartColor;
    };
    void Age(Motion& m, float deltaTime, Vector3 gravity) const;
    Vector3 GravityNow() const;
    void Restart();
    void RemoveAll();

    // The over-lifetime settings particles age with; Size and Colour follow from them and the age.
    struct Look {
        bool SizeOverLifetime = false;
        bool ColorOverLifetime = false;
        float SizeAtStart = 0, SizeAtEnd = 0;
        Color ColorAtStart, ColorAtEnd;
    };
    Look CurrentLook() const;
    static bool SameLook(const Look& a, const Look& b);
    // Before an emission ages particles: when the settings changed since `look` was taken, the
    // particles aged under the old ones are shown with those first.
    void TakeLook();
    // Brings `shown` up to date from shownUpTo on.
    void Show() const;

    // The live particles in one block of memory, taken once (as for the pool's size) and only
    // grown: what aging changes for all of them first, then their start values.
    class Pool {
    public:
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        size_t capacity() const { return room; }
        void reserve(size_t n);
        void clear() { count = 0; }
        // Only below capacity().
        void push_back(const Motion& m, const Birth& b) {
            new (motion + count) Motion(m);
            new (births + count) Birth(b);
            ++count;
        }
        // The last one moves into the hole.
        void RemoveAt(size_t i) {
            --count;
            motion[i] = motion[count];
            births[i] = births[count];
        }
        Motion& MotionAt(size_t i) const { return motion[i]; }
        const Birth& BirthAt(size_t i) const { return births[i]; }

    private:
        std::unique_ptr<unsigned char[]> block;
        Motion* motion = nullptr;
        Birth* births = nullptr;
        size_t count = 0, room = 0;
    };

    // The cone's spread (the tangent of its angle) for the angle it was worked out from.
    struct ConeSpread {
        bool IsSet = false;
        float Angle = 0;
        float Spread = 0;
    };

    Pool pool;
    ConeSpread cone;
    // What Particles() gives: the first shownUpTo entries are current (they have not aged since).
    mutable std::vector<Particle> shown;
    mutable size_t shownUpTo = 0;
    Look look;
    RandomGenerator random;
    float time = 0;
    float emissionCarry = 0;
    bool isPlaying = false;
    bool isEmitting = false;
};

} // namespace Engine

template <> struct Engine::EnumNames<Engine::ParticleSystemSimulationSpace> {
    static std::vector<std::pair<std::string, int>> Values() { return {{"Local", 0}, {"World", 1}}; }
};

template <> struct Engine::EnumNames<Engine::ParticleSystemShapeType> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}};
    }
};
