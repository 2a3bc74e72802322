// Loading: a level's scene read from its file and built, with the templates and settings it names,
// in a fresh asset database each time (as when a level is first entered), and copies of a template
// made from an asset that is already read (spawns during play). Reported per load or per copy, with
// the heap allocations each makes.
#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace Tovarin::Quellbrand;

// A world with the systems a level's objects use.
struct Stage {
    Stage() : assets(std::make_unique<Engine::AssetDatabase>(QB_SOURCE_ASSET_DIR)) {
        RegisterGameTypes();
        world = std::make_unique<Engine::World>();
        world->SetAssets(assets.get());
        physics = std::make_unique<Engine::PhysicsWorld>(*world);
        animation = std::make_unique<Engine::AnimationSystem>(*world);
        tweens = std::make_unique<Engine::TweenScheduler>(*world);
        audio = Engine::AudioSystem::CreateHeadless();
        world->AddSystem(audio.get());
    }
    ~Stage() {
        tweens.reset();
        animation.reset();
        audio.reset();
        physics.reset();
        world.reset();
    }
    std::unique_ptr<Engine::AssetDatabase> assets;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AnimationSystem> animation;
    std::unique_ptr<Engine::TweenScheduler> tweens;
    std::unique_ptr<Engine::AudioSystem> audio;
};

void BM_LevelSceneLoad(benchmark::State& state) {
    const std::string scene = "Level" + std::to_string(state.range(0));
    Engine::LogCapture quiet;
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        const uint64_t before = Bench::AllocationCount();
        if (!stage->world->LoadSceneNow(scene)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        allocations += Bench::AllocationCount() - before;
        state.PauseTiming();
        stage.reset();
        state.ResumeTiming();
    }
    state.counters["allocs_per_load"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelSceneLoad)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TemplateCopy(benchmark::State& state) {
    const char* const names[] = {"PlayerBullet", "ExplosionEffect", "BossBomb", "Golem"};
    const char* name = names[state.range(0)];
    Engine::LogCapture quiet;
    Stage stage;
    const Engine::ObjectTreeAsset* asset = stage.assets->FindTemplate(name);
    if (!asset) {
        state.SkipWithError("no such template");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        Engine::GameObject* copy = stage.world->Instantiate(asset);
        allocations += Bench::AllocationCount() - before;
        state.PauseTiming();
        if (copy)
            stage.world->DestroyImmediate(*copy);
        state.ResumeTiming();
    }
    state.SetLabel(name);
    state.counters["allocs_per_copy"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TemplateCopy)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
