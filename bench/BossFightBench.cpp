// The cost of one boss fight frame: Golems from the shipped template, each running its attack
// scheduler through bomb volleys, zone attacks and laser sweeps, its rig's animator, and the hit
// flash's tweens (a flash and a flinch every third of a second, as under steady fire), against one
// immortal stickman, with 1, 10 and 100 bosses in one world. The whole frame runs (physics for the
// bombs, routines, animators, tweens). It reports the CPU time per boss per frame and the heap
// allocations per frame: over all frames, and over the frames in which nothing was created or
// destroyed (no bomb, marker, zone or beam spawned): the goal is zero there.
#include "bench/support/AllocationCounter.h"
#include "core/Actor.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossMain.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/boss/RendererColorAnimator.h"
#include "game/player/StickmanMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>


namespace {

using namespace Tovarin::Quellbrand;

constexpr float FrameSeconds = 1.0f / 60;

constexpr const char* Stickman = R"({"objects": [{"name": "Stickman", "id": 1, "layer": 8, "position": [0, 0, 0],
    "components": [
        {"type": "StickmanMain", "fields": {"Immortal": true}},
        {"type": "Rigidbody", "fields": {"IsKinematic": true, "UseGravity": false}},
        {"type": "CapsuleCollider", "fields": {"IsTrigger": true, "Radius": 0.35, "Height": 1.9, "Center": [0, 0.95, 0]}},
        {"type": "StickmanBulletTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanLaserTrigger", "fields": {"Stickman": 1}},
        {"type": "StickmanVoidZoneTrigger", "fields": {"Stickman": 1}}]}]})";

// The sounds the boss's wired reactions play: hits and zones.
constexpr const char* Audio = R"({"objects": [{"name": "GameAudioPlayer", "components": [
    {"type": "GameAudioPlayer", "fields": {"sourcePrefab": "PooledAudioSource",
                                            "Audios": ["SfxBossHit", "SfxVoidZoneWarning", "SfxVoidZoneBurst"]}},
    {"type": "AudioListener"}]}]})";

class Fight {
public:
    explicit Fight(int count) : assets(QB_SOURCE_ASSET_DIR), world(std::make_unique<Engine::World>()) {
        RegisterGameTypes();
        world->SetAssets(&assets);
        physics = std::make_unique<Engine::PhysicsWorld>(*world);
        animation = std::make_unique<Engine::AnimationSystem>(*world);
        tweens = std::make_unique<Engine::TweenScheduler>(*world);
        audio = Engine::AudioSystem::CreateHeadless();
        world->AddSystem(audio.get());
        assets.AddTemplate("BenchAudio", Audio);
        world->Instantiate(assets.FindTemplate("BenchAudio"));
        assets.AddTemplate("BenchStickman", Stickman);
        player = world->Instantiate(assets.FindTemplate("BenchStickman"))->GetComponent<StickmanMain>();
        // Rings around the stickman, every boss within its bombs' reach, facing him.
        const float rings[] = {8, 12, 16, 20, 24};
        for (int i = 0; i < count;)
            for (float radius : rings) {
                const int onRing = static_cast<int>(2 * 3.14159265f * radius / 4.5f);
                for (int k = 0; k < onRing && i < count; ++k, ++i) {
                    const float a = 2 * 3.14159265f * (k + 0.5f * (radius / 4)) / onRing;
                    Engine::GameObject* go = world->Instantiate(assets.FindTemplate("Golem"));
                    go->GetTransform().SetPosition({radius * std::sin(a), 0, radius * std::cos(a)});
                    bosses.push_back(go->GetComponent<BossMain>());
                }
                if (i >= count)
                    break;
            }
        world->Step(FrameSeconds); // the first frame: every boss computes its health
        player->Respawn();
        for (BossMain* boss : bosses) {
            boss->Respawn();
            flashes.push_back(boss->GetComponent<RendererColorAnimator>());
            anims.push_back(boss->GetObserver<BossAnimation>()->Anim.Get());
        }
        // Long enough for every boss to have thrown, burnt and swept once: beams, zones and
        // pools are built, the first labels and effects are gone.
        for (int i = 0; i < 1500; ++i)
            Frame(i);
    }
    ~Fight() {
        tweens.reset();
        animation.reset();
        audio.reset();
        physics.reset();
        world.reset();
    }

    void Frame(int64_t index) {
        if (index % 20 == 0)
            for (size_t i = 0; i < bosses.size(); ++i) {
                if (flashes[i])
                    flashes[i]->Play();
                if (anims[i])
                    anims[i]->Hit();
            }
        world->Step(FrameSeconds);
    }
    size_t Bosses() const { return bosses.size(); }

private:
    Engine::AssetDatabase assets;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AnimationSystem> animation;
    std::unique_ptr<Engine::TweenScheduler> tweens;
    std::unique_ptr<Engine::AudioSystem> audio;
    StickmanMain* player = nullptr;
    std::vector<BossMain*> bosses;
    std::vector<RendererColorAnimator*> flashes;
    std::vector<HumanoidBossAnimation*> anims;
};

void BM_BossFightFrame(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    uint64_t allocations = 0, quietAllocations = 0;
    int64_t frame = 1500, quietFrames = 0;
    const bool trace = std::getenv("QB_BENCH_TRACE") != nullptr;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        const size_t objects = Engine::Object::LiveCount();
        const uint64_t created = Engine::Object::CreatedCount();
        Bench::ClearTracedAllocations();
        Bench::TraceAllocations(trace);
        fight.Frame(frame++);
        Bench::TraceAllocations(false);
        const uint64_t made = Bench::AllocationCount() - before;
        allocations += made;
        if (Engine::Object::LiveCount() == objects && Engine::Object::CreatedCount() == created) {
            ++quietFrames;
            quietAllocations += made;
            if (trace)
                Bench::PrintTracedAllocations();
        }
    }
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    const double bossFrames = static_cast<double>(state.iterations()) * static_cast<double>(fight.Bosses());
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    // Seconds of CPU time per boss per frame (shown scaled, as "25u" for 25 microseconds).
    state.counters["per_boss"] =
        benchmark::Counter(bossFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BossFightFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
