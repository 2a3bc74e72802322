// The arena workload, measured the same way in another engine: a static arena of a floor and 100
// colliders, N trigger spheres on parabolas that respawn when they touch it, and 20 all-hits rays and
// 5 sphere overlaps per frame, over 600 frames of 1/60 s. Built on the engine's ordinary mechanisms:
// the world's frame loop and fixed step, static colliders, kinematic trigger spheres moved by their
// own behaviour, and the physics world's queries from a behaviour's Update.
//
// Usage: ArenaWorkload [--one-by-one] [N ...]   (default 10 100 1000; one run of each)
// The frame's 20 rays and 5 spheres go to the physics world as one batch each; --one-by-one casts
// them one query at a time instead.
// Prints one JSON line per run on stdout and a check line on stderr (with the heap allocations,
// C++'s and Bullet's, made inside the timed frames, and those after the first second); exits with 1 when a
// count or a check value differs from what the workload defines.
#include "bench/support/AllocationCounter.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/world/World.h"

#include <array>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include <new>

namespace {
// Bullet's own allocations go through these; C++'s through the counting operators of
// bench/support. Only the difference across the timed frames is looked at.
uint64_t bulletAllocationCount = 0;

void* BulletAllocate(size_t size) {
    ++bulletAllocationCount;
    return std::malloc(size ? size : 1);
}
void BulletFree(void* p) { std::free(p); }
} // namespace

using namespace Engine;

namespace {

constexpr int Frames = 600;
constexpr int Steps = 500;
constexpr int MaxFlightSteps = 250; // 5 s at 50 Hz
constexpr double Speed = 12.0;
constexpr double Pi = 3.14159265358979323846;
constexpr int ArenaLayer = 8;
constexpr int ProjectileLayer = 9;
constexpr int ArenaMask = 1 << ArenaLayer;
constexpr int Rays = 20;
constexpr int Spheres = 5;
constexpr double RayLength = 30.0;
constexpr int HitCapacity = 64;

// The workload's one generator: a 32-bit LCG whose draws are used in a fixed order.
class Lcg {
public:
    double Next() {
        state = 1664525u * state + 1013904223u;
        return state / 4294967296.0;
    }
    uint32_t State() const { return state; }

private:
    uint32_t state = 12345;
};

struct DVec {
    double x = 0, y = 0, z = 0;
};

Vector3 ToFloat(DVec v) {
    return Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// What the run counts and checks, shared by the behaviours.
struct Tally {
    Lcg random;
    int64_t contacts = 0;
    int64_t timeouts = 0;
    int64_t rayHits = 0;
    int64_t overlaps = 0;
    int steps = 0;
    int frames = 0;
    bool scheduleHeld = true; // after frame f, exactly floor(5f/6) steps had run
    int64_t queryNanoseconds = 0;
    DVec firstP0, firstV0;
};

// One projectile: its flight on an exact parabola, set at every physics step, and the touch that
// ends it. A touch is acted on in the step after it, once, however many colliders it met.
class Projectile final : public Behaviour {
public:
    Tally* Run = nullptr;

    void Launch() {
        Lcg& r = Run->random;
        const double phi = 2 * Pi * r.Next();
        const double b = 2 * Pi * r.Next();
        const double radius = 8 + 4 * r.Next();
        const double h = 4 * r.Next();
        p0 = DVec{3 * std::cos(phi), 1, 3 * std::sin(phi)};
        const DVec d{radius * std::cos(b) - p0.x, h - p0.y, radius * std::sin(b) - p0.z};
        const double s = Speed / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        v0 = DVec{d.x * s, d.y * s, d.z * s};
        age = 0;
        GetTransform().SetPosition(ToFloat(p0));
    }
    DVec LaunchPoint() const { return p0; }
    DVec LaunchVelocity() const { return v0; }

    void FixedUpdate() override {
        if (touched) {
            touched = false;
            Run->contacts++;
            Launch();
            return;
        }
        const int k = age + 1;
        if (k > MaxFlightSteps) {
            Run->timeouts++;
            Launch();
            return;
        }
        age = k;
        const double t = k / 50.0;
        GetTransform().SetPosition(
            ToFloat(DVec{p0.x + v0.x * t, p0.y + v0.y * t - 5.0 * t * t, p0.z + v0.z * t}));
    }

    void OnTriggerEnter(Collider& other) override {
        (void)other;
        touched = true;
    }

private:
    DVec p0, v0;
    int age = 0;
    bool touched = false;
};

// Counts the physics steps of the frame (its FixedUpdate runs once per step, before the
// projectiles', through its execution order).
class StepCounter final : public Behaviour {
public:
    Tally* Run = nullptr;
    int ExecutionOrder() const override { return -1; }
    void FixedUpdate() override { Run->steps++; }
};

// The frame's queries against the arena, after the frame's physics steps.
class Scanner final : public Behaviour {
public:
    Tally* Run = nullptr;
    PhysicsWorld* Physics = nullptr;

    // The rays and spheres go to the physics world as two batches, or with this set one query at a
    // time.
    bool OneByOne = false;

    void Awake() override {
        for (int j = 0; j < Rays; ++j) {
            const double a = 2 * Pi * j / Rays;
            DVec d{std::cos(a), j % 2 == 0 ? -0.05 : 0.1, std::sin(a)};
            const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            RaycastCommand& r = rays[static_cast<size_t>(j)];
            r.Origin = Vector3(0, 1, 0);
            r.Direction = ToFloat(DVec{d.x / len, d.y / len, d.z / len});
            r.MaxDistance = static_cast<float>(RayLength);
            r.Hits = hits[static_cast<size_t>(j)].data();
            r.Capacity = HitCapacity;
        }
        for (int m = 0; m < Spheres; ++m) {
            const double a = 2 * Pi * m / Spheres + 0.3;
            OverlapSphereCommand& s = spheres[static_cast<size_t>(m)];
            s.Center = ToFloat(DVec{10 * std::cos(a), 1, 10 * std::sin(a)});
            s.Radius = 1.5f;
            s.Found = found[static_cast<size_t>(m)].data();
            s.Capacity = HitCapacity;
        }
    }

    void Update() override {
        const auto begin = std::chrono::steady_clock::now();
        if (OneByOne) {
            for (const RaycastCommand& r : rays)
                Run->rayHits += Physics->RaycastAll(r.Origin, r.Direction, r.MaxDistance, r.Hits, r.Capacity,
                                                    ArenaMask, QueryTriggerInteraction::Ignore);
            for (const OverlapSphereCommand& s : spheres)
                Run->overlaps += Physics->OverlapSphere(s.Center, s.Radius, s.Found, s.Capacity, ArenaMask,
                                                        QueryTriggerInteraction::Ignore);
        } else {
            Run->rayHits += Physics->RaycastAll(rays, ArenaMask, QueryTriggerInteraction::Ignore);
            Run->overlaps += Physics->OverlapSphere(spheres, ArenaMask, QueryTriggerInteraction::Ignore);
        }
        Run->queryNanoseconds += (std::chrono::steady_clock::now() - begin).count();
        Run->frames++;
        if (Run->steps != 5 * Run->frames / 6)
            Run->scheduleHeld = false;
    }

private:
    std::array<RaycastCommand, Rays> rays;
    std::array<OverlapSphereCommand, Spheres> spheres;
    std::array<std::array<RaycastHit, HitCapacity>, Rays> hits;
    std::array<std::array<Collider*, HitCapacity>, Spheres> found;
};

// The timed part on its own, so that a profiler can be told to count inside it only
// (valgrind --tool=callgrind --toggle-collect='*PlayFrames*').
[[gnu::noinline]] void PlayFrames(World& world, int first, int last) {
    for (int f = first; f <= last; ++f)
        world.Step(1.0f / 60.0f);
}

// The allocations after the first second count as the steady frames'.
constexpr int SettlingFrames = 60;

struct Result {
    double usPerFrame = 0;
    bool ok = false;
};

// The processor time of this thread: on a busy machine it tells the work from the waiting.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Near(double a, double b) { return std::abs(a - b) < 5e-7; }
bool Near(DVec a, DVec b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }

int64_t ExpectedContacts(int n) {
    switch (n) {
    case 10:
        return 168;
    case 100:
        return 1668;
    case 1000:
        return 16745;
    default:
        return -1;
    }
}

Result RunWorkload(int n, bool oneByOne) {
    Tally run;
    uint32_t firstStates[3] = {};
    DVec firstCollider, lastCollider;

    PhysicsSettings settings;
    settings.LayerNames[ArenaLayer] = "Arena";
    settings.LayerNames[ProjectileLayer] = "Projectile";
    settings.IgnoredCollisions.push_back(LayerPair{"Projectile", "Projectile"});

    auto world = std::make_unique<World>();
    auto physics = std::make_unique<PhysicsWorld>(*world, &settings);
    // The world's first frame runs the fixed step at game time 0; the workload's step s is the one
    // at s/50, which then runs in the frame that starts at time f/60 >= s/50, its frame f. That
    // first frame belongs to start-up, before anything moves.
    world->Step(1.0f / 60.0f);

    GameObject& floor = world->CreateGameObject("Floor");
    floor.SetLayer(ArenaLayer);
    floor.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>().Size = Vector3(60, 1, 60);
    for (int i = 0; i < 100; ++i) {
        const double a = 2 * Pi * run.random.Next();
        if (i == 0)
            firstStates[0] = run.random.State();
        const double r = 8 + 4 * run.random.Next();
        if (i == 0)
            firstStates[1] = run.random.State();
        const double y = 4 * run.random.Next();
        if (i == 0)
            firstStates[2] = run.random.State();
        const DVec centre{r * std::cos(a), y, r * std::sin(a)};
        if (i == 0)
            firstCollider = centre;
        if (i == 99)
            lastCollider = centre;
        GameObject& go = world->CreateGameObject("Collider");
        go.SetLayer(ArenaLayer);
        go.GetTransform().SetPosition(ToFloat(centre));
        if (i % 2 == 0)
            go.AddComponent<BoxCollider>().Size = Vector3(1, 2, 1);
        else
            go.AddComponent<SphereCollider>().Radius = 0.75f;
    }
    const uint32_t arenaState = run.random.State();

    GameObject& logic = world->CreateGameObject("Logic");
    logic.AddComponent<StepCounter>().Run = &run;
    Scanner& scanner = logic.AddComponent<Scanner>();
    scanner.Run = &run;
    scanner.Physics = physics.get();
    scanner.OneByOne = oneByOne;

    std::vector<Projectile*> projectiles;
    for (int i = 0; i < n; ++i) {
        GameObject& go = world->CreateGameObject("Projectile");
        go.SetLayer(ProjectileLayer);
        SphereCollider& sphere = go.AddComponent<SphereCollider>();
        sphere.Radius = 0.1f;
        sphere.IsTrigger = true;
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.IsKinematic = true;
        body.UseGravity = false;
        Projectile& p = go.AddComponent<Projectile>();
        p.Run = &run;
        projectiles.push_back(&p);
    }
    for (Projectile* p : projectiles)
        p->Launch();
    if (n > 0) {
        run.firstP0 = projectiles.front()->LaunchPoint();
        run.firstV0 = projectiles.front()->LaunchVelocity();
    }

    // Bullet's objects are built at the first sync; building the arena is not timed.
    physics->SyncTransforms();
    const uint64_t allocationsBefore = Bench::AllocationCount(), bulletAllocationsBefore = bulletAllocationCount;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = ThreadSeconds();
    PlayFrames(*world, 1, SettlingFrames);
    const uint64_t allocationsSettled = Bench::AllocationCount(), bulletAllocationsSettled = bulletAllocationCount;
    PlayFrames(*world, SettlingFrames + 1, Frames);
    const double cpuEnd = ThreadSeconds();
    const auto end = std::chrono::steady_clock::now();
    const uint64_t allocations = Bench::AllocationCount() - allocationsBefore;
    const uint64_t bulletAllocations = bulletAllocationCount - bulletAllocationsBefore;
    const uint64_t steadyAllocations =
        Bench::AllocationCount() - allocationsSettled + bulletAllocationCount - bulletAllocationsSettled;

    Result result;
    result.usPerFrame = std::chrono::duration<double, std::micro>(end - begin).count() / Frames;

    const bool checksHold = firstStates[0] == 87628868u && firstStates[1] == 71072467u &&
                            firstStates[2] == 2332836374u && arenaState == 3030634981u &&
                            Near(firstCollider, DVec{8.000004, 2.172623, 1.031206}) &&
                            Near(lastCollider, DVec{-9.200983, 2.822499, 1.665017}) &&
                            (n == 0 || (Near(run.firstP0, DVec{1.299579, 1, 2.703903}) &&
                                        Near(run.firstV0, DVec{7.148112, -0.737532, -9.610439})));
    const int64_t expected = ExpectedContacts(n);
    // Float positions and shape margins may change one touch, and with it the random sequence
    // from then on: a few per mille either way.
    const int64_t slack = std::max<int64_t>(1, expected * 5 / 1000);
    const bool contactsHold = expected < 0 || std::llabs(run.contacts - expected) <= slack;
    const bool countsHold = run.rayHits == 23 * Frames && run.overlaps == 19 * Frames && run.timeouts == 0 &&
                            run.frames == Frames && run.steps == Steps && run.scheduleHeld;
    result.ok = checksHold && contactsHold && countsHold;

    std::printf("{\"engine\":\"quellbrand\",\"n\":%d,\"frames\":%d,\"us_per_frame\":%.1f,\"fps\":%.1f,"
                "\"contacts\":%" PRId64 ",\"ray_hits\":%" PRId64 ",\"overlaps\":%" PRId64 "}\n",
                n, run.frames, result.usPerFrame, 1e6 / result.usPerFrame, run.contacts, run.rayHits,
                run.overlaps);
    std::fflush(stdout);
    std::fprintf(
        stderr,
        "check: %s n=%d frames=%d physics_steps=%d schedule=%s timeouts=%" PRId64 " contacts=%" PRId64
        " (expected %" PRId64 " +-%" PRId64 ") lcg=%u,%u,%u arena_state=%u collider0=(%.6f, %.6f, %.6f)"
        " collider99=(%.6f, %.6f, %.6f) p0=(%.6f, %.6f, %.6f) v0=(%.6f, %.6f, %.6f) checks=%s"
        " us_frame_queries=%.1f cpu_us_per_frame=%.1f allocations=%" PRIu64 " bullet_allocations=%" PRIu64
        " steady_allocations=%" PRIu64 "\n",
        result.ok ? "ok" : "FAILED", n, run.frames, run.steps, run.scheduleHeld ? "ok" : "FAILED",
        run.timeouts, run.contacts, expected, slack, firstStates[0], firstStates[1], firstStates[2],
        arenaState, firstCollider.x, firstCollider.y, firstCollider.z, lastCollider.x, lastCollider.y,
        lastCollider.z, run.firstP0.x, run.firstP0.y, run.firstP0.z, run.firstV0.x, run.firstV0.y,
        run.firstV0.z, checksHold ? "ok" : "FAILED", run.queryNanoseconds / 1000.0 / Frames,
        (cpuEnd - cpuBegin) * 1e6 / Frames, allocations, bulletAllocations, steadyAllocations);

    physics.reset();
    world.reset();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(BulletAllocate, BulletFree);
    std::vector<int> sizes;
    bool oneByOne = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--one-by-one") {
            oneByOne = true;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (!end || *end != '\0' || n < 0 || n > 100000) {
            std::fprintf(stderr, "ArenaWorkload: '%s' is not a number of projectiles (0 to 100000)\n",
                         argv[i]);
            std::fprintf(stderr, "usage: ArenaWorkload [--one-by-one] [N ...]\n");
            return 2;
        }
        sizes.push_back(static_cast<int>(n));
    }
    if (sizes.empty())
        sizes = {10, 100, 1000};
    bool ok = true;
    for (int n : sizes)
        ok = RunWorkload(n, oneByOne).ok && ok;
    return ok ? 0 : 1;
}
