// The autopilot's per-frame judgement: one decision over a busy moment of a fight (a volley's bombs
// down, the zones of an attack and those their pattern says come next, two beams, the pickups),
// in microseconds, and the heap allocations it makes (the goal: none).
#include "app/AutopilotBrain.h"
#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace Tovarin::Quellbrand::App;

Engine::Vector2 At(float bearing, float radius = 7.5f) {
    const float b = bearing * 3.14159265f / 180;
    return {std::cos(b) * radius, std::sin(b) * radius};
}

AutopilotSight Busy() {
    AutopilotSight s;
    s.Stickman = At(-90);
    s.RunSpeed = 5;
    s.Running = 1;
    s.Ammo = 3;
    s.MaxAmmo = 20;
    for (float b : {-80.0f, -100.0f, -60.0f})
        s.Bombs.push_back({At(b), 1.1f});
    for (int k = 0; k < 8; ++k)
        s.Zones.push_back({{0, 0}, -150.0f + 30 * k, 15, 0.3f * k, 0.3f * k + 0.6f});
    s.Beams.push_back({{0, 0}, -130, 12});
    s.Beams.push_back({{0.5f, 0}, -128, 12});
    for (float b : {-40.0f, 10.0f, 120.0f, 200.0f, -170.0f})
        s.Items.push_back({At(b), b > 100});
    return s;
}

void AutopilotDecision(benchmark::State& state) {
    const AutopilotBrain brain;
    const AutopilotSight sight = Busy();
    uint64_t allocations = 0, decisions = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        AutopilotPlan plan = brain.Decide(sight);
        benchmark::DoNotOptimize(plan);
        allocations += Bench::AllocationCount() - before;
        ++decisions;
    }
    state.counters["allocations/decision"] = static_cast<double>(allocations) / static_cast<double>(decisions);
}
BENCHMARK(AutopilotDecision)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
