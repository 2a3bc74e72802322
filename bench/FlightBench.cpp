// The cost of bullets in flight: one flight step (every bullet's closed-form position and velocity,
// its kinematic targets and its spinning view) and one physics step with 10, 100 and 1000 bullets,
// and the heap allocations each makes, counted by replacing the global allocator. A flight step
// must allocate nothing; the benchmark reports an error when it does.
#include "bench/support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletSettings.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>


namespace {

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

constexpr float Step = 0.02f;

constexpr const char* ShotTemplate = R"({"objects": [{"name": "Shot", "id": 1, "components": [
    {"type": "Rigidbody"},
    {"type": "SphereCollider", "fields": {"IsTrigger": true, "Radius": 0.1}},
    {"type": "TriggerInformer"},
    {"type": "Bullet", "fields": {"RigBody": 1, "Trigger": 1, "View": 2}}],
    "children": [{"name": "View", "id": 2}]}]})";

// Bullets on a grid, all launched the same way so that none ever touches another: the steps
// measure flight, not contacts. Nothing else is in the world.
class Volley {
public:
    explicit Volley(int count)
        : assets(std::filesystem::temp_directory_path() / "qb-bench-no-assets"),
          world(std::make_unique<World>()) {
        RegisterGameTypes();
        world->SetAssets(&assets);
        physics = std::make_unique<Engine::PhysicsWorld>(*world);
        assets.AddTemplate("ShotTemplate", ShotTemplate);
        assets.AddSettings("Shot",
                           R"({"type": "BulletSettings", "fields": {"Prefab": "ShotTemplate", "Data": {
            "AutoDestoryTimer": 1000000, "RotationSpeed": [0, 0, 360],
            "PhysicsData": {"StartSpeed": 20, "Gravity": 9.81}}}})");
        const BulletSettings* kind = assets.Settings<BulletSettings>("Shot");
        const Engine::Quaternion aim = Engine::Math::LookRotation(Vector3(0, 1, 1));
        for (int i = 0; i < count; ++i) {
            const Vector3 at(static_cast<float>(i % 32), 1.0f, static_cast<float>(i / 32));
            Bullet* bullet = world->Instantiate(kind->Prefab, at, aim);
            bullet->Launch(&kind->Data);
            bullets.push_back(bullet);
        }
        // Past the first step, which joins the bodies to the physics world.
        FlightStep();
        physics->Simulate(Step);
    }
    ~Volley() {
        physics.reset();
        world.reset();
    }

    void FlightStep() {
        for (Bullet* b : bullets)
            b->UpdateMovement(Step);
    }
    Engine::PhysicsWorld& Physics() { return *physics; }

private:
    using World = Engine::World;
    Engine::AssetDatabase assets;
    std::unique_ptr<World> world;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::vector<Bullet*> bullets; // alive for the whole run: nothing here steps the world's frame
};

// True when allocations really come through the counting operators above.
void ReportAllocations(benchmark::State& state, uint64_t allocations) {
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_FlightStep(benchmark::State& state) {
    Volley volley(static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        volley.FlightStep();
        allocations += Bench::AllocationCount() - before;
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (allocations != 0)
        state.SkipWithError("a flight step allocated");
}

void BM_PhysicsStep(benchmark::State& state) {
    Volley volley(static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    for (auto _ : state) {
        // The bullets move between steps as they do in the game; only the physics step is timed.
        state.PauseTiming();
        volley.FlightStep();
        state.ResumeTiming();
        const uint64_t before = Bench::AllocationCount();
        volley.Physics().Simulate(Step);
        allocations += Bench::AllocationCount() - before;
    }
    ReportAllocations(state, allocations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FlightStep)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_PhysicsStep)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
