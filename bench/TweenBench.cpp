// The cost of tweens: one frame of a world with 1000 running tweens (floats of a component, shared
// material colours and world texts' alphas, all on endless yoyo loops), next to the same world with
// none, and a frame in which flashes are stopped and started again the way the boss's hit flash does
// it. Heap allocations are counted by replacing the global allocator; a steady frame must allocate
// nothing, and the benchmark reports an error when it does.
#include "bench/support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>


namespace {

using namespace Engine;

constexpr float Frame = 1.0f / 60;
constexpr int Tweens = 1000;
constexpr int Texts = 100;
constexpr int Materials = 20;

class Gauges : public Behaviour {
public:
    std::vector<float> Values;
};

// A world holding the targets: a component with the floats, the materials, the texts. With tweens,
// 70% of them move floats, 20% material colours and 10% text alphas.
class TweenedWorld {
public:
    explicit TweenedWorld(bool withTweens)
        : assets(std::filesystem::temp_directory_path() / "qb-bench-no-assets"),
          world(std::make_unique<World>()) {
        world->SetAssets(&assets);
        tweens = std::make_unique<TweenScheduler>(*world);
        gauges = &world->CreateGameObject("Gauges").AddComponent<Gauges>();
        gauges->Values.resize(Tweens);
        for (int i = 0; i < Materials; ++i)
            materials.push_back(std::make_unique<Material>(std::string(Material::LitShader)));
        for (int i = 0; i < 10; ++i)
            flashing.push_back(std::make_unique<Material>(std::string(Material::LitShader)));
        for (int i = 0; i < Texts; ++i) {
            TextMesh& t = world->CreateGameObject("Label").AddComponent<TextMesh>();
            t.Text = "-40 hp";
            texts.push_back(&t);
        }
        if (withTweens)
            for (int i = 0; i < Tweens; ++i) {
                const float duration = 0.5f + 0.001f * static_cast<float>(i);
                TweenHandle h;
                if (i % 10 == 0)
                    h = tweens->FadeTo(*texts[(i / 10) % Texts], 0, duration);
                else if (i % 10 < 3)
                    h = tweens->ColorTo(*materials[i % Materials], Material::FlashProperty, Color::Red(),
                                        duration);
                else
                    h = tweens->To(*gauges, gauges->Values[i], 1, duration);
                h.SetEase(static_cast<Ease>(1 + i % static_cast<int>(Ease::InOutBounce)))
                    .SetLoops(-1, LoopType::Yoyo);
            }
        // Past the first frames: every tween has started and the lists have their size.
        for (int i = 0; i < 10; ++i)
            world->Step(Frame);
    }
    ~TweenedWorld() {
        tweens.reset();
        world.reset();
    }

    void Step() { world->Step(Frame); }
    TweenScheduler& Scheduler() { return *tweens; }
    // Materials that only the flashes use.
    Material& FlashingAt(int i) { return *flashing[i % flashing.size()]; }
    int ActiveTweens() const { return tweens->ActiveCount(); }

private:
    AssetDatabase assets;
    std::unique_ptr<World> world;
    std::unique_ptr<TweenScheduler> tweens;
    Gauges* gauges = nullptr;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Material>> flashing;
    std::vector<TextMesh*> texts;
};

// True when allocations really come through the counting operators above.
void ReportAllocations(benchmark::State& state, uint64_t allocations) {
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0)
        state.SkipWithError("a steady frame allocated");
}

void BM_FrameWith1000Tweens(benchmark::State& state) {
    TweenedWorld scene(true);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        scene.Step();
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["tweens"] = scene.ActiveTweens();
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_FrameWith1000Tweens)->Unit(benchmark::kMicrosecond);

// The same world without tweens: the difference to the one above is the tweens' cost.
void BM_FrameWithoutTweens(benchmark::State& state) {
    TweenedWorld scene(false);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        scene.Step();
        allocations += Bench::AllocationCount() - before;
    }
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// Ten hit flashes a frame on top of the 1000 tweens: each rewinds and kills its material's running
// tweens, then starts a two-loop yoyo with a completion callback, as a flash does.
void BM_FrameWithTenFlashesRestarted(benchmark::State& state) {
    TweenedWorld scene(true);
    int completed = 0;
    auto flash = [&](int i) {
        Material& m = scene.FlashingAt(i);
        scene.Scheduler().RewindTweensOf(&m);
        scene.Scheduler().KillTweensOf(&m);
        scene.Scheduler()
            .ColorTo(m, Material::FlashProperty, Color::White(), 0.3f)
            .SetLoops(2, LoopType::Yoyo)
            .OnComplete([&completed] { ++completed; });
    };
    // Warm: the pool has grown to its size.
    for (int f = 0; f < 10; ++f) {
        for (int i = 0; i < 10; ++i)
            flash(f * 10 + i);
        scene.Step();
    }
    uint64_t allocations = 0;
    int frame = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        for (int i = 0; i < 10; ++i)
            flash(frame * 10 + i);
        scene.Step();
        allocations += Bench::AllocationCount() - before;
        ++frame;
    }
    benchmark::DoNotOptimize(completed);
    state.counters["tweens"] = scene.ActiveTweens();
    ReportAllocations(state, allocations);
}
BENCHMARK(BM_FrameWithTenFlashesRestarted)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
