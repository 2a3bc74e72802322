// The cost of animators: rigs of 20 bones playing a two-layer controller (a walk and an idle with
// blended transitions between them on the base layer, a wave on an upper layer at part weight),
// with 1, 10 and 100 rigs in one world. It reports the CPU time per animator evaluation and the heap
// allocations of a steady frame, counted by replacing the global allocator; the animation turn must
// allocate nothing once warm, and the benchmark reports an error when it does.
#include "bench/support/AllocationCounter.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>


namespace {

using namespace Engine;

constexpr float FrameSeconds = 1.0f / 60;

// The rig below its root: a spine with a head, two arms of four bones, two legs of three.
const std::vector<std::string>& Bones() {
    static const std::vector<std::string> bones = [] {
        std::vector<std::string> b = {"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/Neck",
                                      "Hips/Spine/Chest/Neck/Head"};
        for (const char* side : {"L", "R"}) {
            std::string arm = std::string("Hips/Spine/Chest/Shoulder") + side;
            b.push_back(arm);
            for (const char* part : {"Arm", "Forearm", "Hand"})
                b.push_back(arm += std::string("/") + part + side);
            std::string leg = std::string("Hips/Thigh") + side;
            b.push_back(leg);
            for (const char* part : {"Shin", "Foot"})
                b.push_back(leg += std::string("/") + part + side);
        }
        return b;
    }();
    return bones;
}

std::string Curve(const std::string& path, const char* property, float amplitude, float length) {
    const std::string a = std::to_string(amplitude), h = std::to_string(length / 2),
                      l = std::to_string(length);
    return R"({"Path": ")" + path + R"(", "Property": ")" + property + R"(", "Keys": [[0, -)" + a + "], [" +
           h + ", " + a + "], [" + l + ", -" + a + "]]}";
}

// A looping clip that swings every bone whose path contains `filter` about `axis`.
std::string SwingClip(float length, const char* property, const char* filter, bool rootMotion) {
    std::string curves;
    for (const std::string& bone : Bones())
        if (bone.find(filter) != std::string::npos)
            curves += (curves.empty() ? "" : ", ") + Curve(bone, property, 25, length);
    if (rootMotion)
        curves += ", " + Curve("Hips", "LocalPosition.y", 0.05f, length);
    return R"({"Length": )" + std::to_string(length) + R"(, "Loop": true, )" +
           (rootMotion ? R"("RootMotion": {"Displacement": [0, 0, 1.6], "Turn": 0}, )" : "") +
           R"("Curves": [)" + curves + "]}";
}

constexpr const char* RigController = R"({
    "Parameters": [{"Name": "Running", "Type": "Bool"}, {"Name": "RunSpeed", "Type": "Float", "Default": 1}],
    "Layers": [
        {"Name": "Base", "States": [
            {"Name": "Idle", "Clip": "BenchIdle", "Transitions": [
                {"To": "Walk", "Duration": 0.25, "Conditions": [{"Parameter": "Running", "Mode": "If"}]}]},
            {"Name": "Walk", "Clip": "BenchWalk", "SpeedParameter": "RunSpeed", "Transitions": [
                {"To": "Idle", "Duration": 0.25, "Conditions": [{"Parameter": "Running", "Mode": "IfNot"}]}]}]},
        {"Name": "Upper", "Weight": 0.7, "States": [{"Name": "Wave", "Clip": "BenchWave"}]}]})";

class Crowd {
public:
    explicit Crowd(int count)
        : assets(std::filesystem::temp_directory_path() / "qb-bench-no-assets"),
          world(std::make_unique<World>()) {
        world->SetAssets(&assets);
        animation = std::make_unique<AnimationSystem>(*world);
        AnimationLibrary& library = AnimationLibrary::Of(assets);
        library.AddClip("BenchWalk", SwingClip(0.8f, "LocalRotation.x", "", true));
        library.AddClip("BenchIdle", SwingClip(2.0f, "LocalRotation.z", "", false));
        library.AddClip("BenchWave", SwingClip(1.0f, "LocalRotation.y", "Arm", false));
        library.AddController("BenchRig", RigController);
        for (int i = 0; i < count; ++i) {
            GameObject& root = world->CreateGameObject("Rig" + std::to_string(i));
            for (const std::string& path : Bones()) {
                const size_t slash = path.rfind('/');
                Transform* parent = slash == std::string::npos
                                        ? &root.GetTransform()
                                        : root.GetTransform().Find(path.substr(0, slash));
                world->CreateGameObject(path.substr(slash + 1), parent);
            }
            Animator& animator = root.AddComponent<Animator>();
            animator.SetController("BenchRig");
            animator.OnAnimatorMove = [this](Vector3 moved, Quaternion) { travelled += moved.z; };
            animators.push_back(&animator);
        }
        running = animators.empty() ? -1 : animators.front()->ParameterId("Running");
        // Past the first evaluations, which bind the bones and pass through a transition or two.
        for (int i = 0; i < 120; ++i)
            Frame(i);
    }
    ~Crowd() {
        animation.reset();
        world.reset();
    }

    // One animation turn; every rig switches between walking and standing now and then, so that
    // steady frames include blended transitions.
    void Frame(int64_t index) {
        Switch(index);
        animation->Animate(*world, FrameSeconds);
    }
    void WorldFrame(int64_t index) {
        Switch(index);
        world->Step(FrameSeconds);
    }
    float Travelled() const { return travelled; }

private:
    void Switch(int64_t index) {
        if (index % 45 == 0)
            for (size_t i = 0; i < animators.size(); ++i)
                animators[i]->SetBool(running, (index / 45 + static_cast<int64_t>(i)) % 2 == 0);
    }

    AssetDatabase assets;
    std::unique_ptr<World> world;
    std::unique_ptr<AnimationSystem> animation;
    std::vector<Animator*> animators; // alive for the whole run
    int running = -1;
    float travelled = 0;
};

void Report(benchmark::State& state, uint64_t allocations) {
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    const double evaluations = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Seconds of CPU time per animator evaluation (shown scaled, as "2.1u" for 2.1 microseconds).
    state.counters["per_animator"] =
        benchmark::Counter(evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(evaluations));
}

void BM_AnimationTurn(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    uint64_t allocations = 0;
    int64_t frame = 120;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        crowd.Frame(frame++);
        allocations += Bench::AllocationCount() - before;
    }
    benchmark::DoNotOptimize(crowd.Travelled());
    Report(state, allocations);
    if (allocations != 0)
        state.SkipWithError("a steady animation turn allocated");
}

// The whole frame of a world holding only the rigs, for the allocations around the turn.
void BM_WorldFrameWithRigs(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    // The first frame takes the new behaviours into the world's update list.
    crowd.WorldFrame(120);
    uint64_t allocations = 0;
    int64_t frame = 121;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        crowd.WorldFrame(frame++);
        allocations += Bench::AllocationCount() - before;
    }
    Report(state, allocations);
}

BENCHMARK(BM_AnimationTurn)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BM_WorldFrameWithRigs)->Arg(1)->Arg(10)->Arg(100);

} // namespace

BENCHMARK_MAIN();
