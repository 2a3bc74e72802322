// The cost of the level's camera: the orbit camera's late step on its own, and whole frames of a
// world holding the camera rig (width fixator, orbit camera, view controller) on a stickman that
// runs round the ring and stops to fire twice a second. It reports the CPU time per step or frame
// and the heap allocations of a steady frame, counted by replacing the global allocator; neither
// may allocate once warm, and the benchmark reports an error when one does.
#include "core/utils/CameraPerspectiveWidthFixator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/camera/PlayerCameraController.h"
#include "game/camera/PlayerCameraSettings.h"
#include "game/camera/StickmanCameraFollowTarget.h"
#include "game/camera/ThirdPersonCameraSettings.h"
#include "game/camera/ThirdPersonOrbitCamera.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanShooting.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace {
// Every allocation of the program goes through these; only the difference across a measured
// section is looked at.
uint64_t allocationCount = 0;
} // namespace

// Kept out of line: inlined into their callers, the pairs of malloc and free look mismatched to the
// compiler's new/delete checks.

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocationCount;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    ++allocationCount;
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }


namespace {

using namespace Engine;
using namespace Tovarin::Quellbrand;

constexpr float FrameSeconds = 1.0f / 60;

// Runs its object round the arena's ring at a stickman's pace, facing along the run.
class RingRunner : public Behaviour {
public:
    void Update() override {
        angle += 0.65f * Time::DeltaTime();
        GetTransform().SetPosition(Vector3(7.5f * std::sin(angle), 0, -7.5f * std::cos(angle)));
    }

private:
    float angle = 0;
};

// The level's camera rig on a stickman that runs round the ring: the orbit camera with its width
// fixator and the controller that swaps its views, following the stickman's target.
class CameraRig {
public:
    CameraRig()
        : assets(std::filesystem::temp_directory_path() / "qb-bench-no-assets"),
          world(std::make_unique<World>()) {
        RegisterGameTypes();
        world->SetAssets(&assets);
        assets.AddSettings("Normal", R"({"type": "ThirdPersonCameraSettings", "fields": {"Data": {
            "PositionSmoothTime": 0.5, "ExtrapolateTime": 1, "Distance": 11, "VertAngle": 48}}})");
        assets.AddSettings("Shoulder", R"({"type": "PlayerCameraSettings", "fields": {
            "FireOffsetRight": [1.1, 0.2, 0], "FireOffsetLeft": [-1.1, 0.2, 0],
            "ShootRight": {"Distance": 8, "VertAngle": 35}, "ShootLeft": {"Distance": 8, "VertAngle": 35}}})");

        GameObject& player = world->CreateGameObject("Player");
        player.SetActive(false);
        stickman = &player.AddComponent<StickmanMain>();
        movement = &player.AddComponent<StickmanMovement>();
        // Without a gun it never fires; the controller listens to it all the same.
        player.AddComponent<StickmanShooting>();
        player.AddComponent<RingRunner>();
        GameObject& targetObject = world->CreateGameObject("CameraTarget", &player.GetTransform());
        auto& target = targetObject.AddComponent<StickmanCameraFollowTarget>();
        target.Stickman = stickman;
        player.SetActive(true);
        GameObject& pivot = world->CreateGameObject("CameraLookPivot");
        pivot.GetTransform().SetPosition({0, 1.2f, 0});

        GameObject& cameraObject = world->CreateGameObject("Main Camera");
        cameraObject.SetActive(false);
        Camera& camera = cameraObject.AddComponent<Camera>();
        auto& fixator = cameraObject.AddComponent<Tovarin::Core::CameraPerspectiveWidthFixator>();
        fixator.Cam = &camera;
        fixator.HorizontalFOV = 38;
        orbit = &cameraObject.AddComponent<ThirdPersonOrbitCamera>();
        orbit->FollowTarget = &target;
        orbit->LookPivot = &pivot;
        orbit->CamSettings = assets.Settings<ThirdPersonCameraSettings>("Normal");
        controller = &cameraObject.AddComponent<PlayerCameraController>();
        controller->ThirdPersonCamera = orbit;
        controller->Player = stickman;
        controller->CameraSettings = assets.Settings<PlayerCameraSettings>("Shoulder");
        cameraObject.SetActive(true);
        // Past the first frames, which start the behaviours and settle the camera.
        for (int i = 0; i < 120; ++i)
            WorldFrame(i);
    }
    ~CameraRig() { world.reset(); }

    // One frame; twice a second the stickman stops to fire or runs on, with one side or the other.
    void WorldFrame(int64_t index) {
        if (index % 30 == 0) {
            movement->Move(Vector2(index % 60 == 0 ? 1.0f : -1.0f, 0));
            if (index % 60 == 0)
                controller->ShootModuleOnStartFiring();
            else
                controller->ShootModuleOnStopFiring();
        }
        world->Step(FrameSeconds);
    }
    ThirdPersonOrbitCamera& Orbit() { return *orbit; }

private:
    AssetDatabase assets;
    std::unique_ptr<World> world;
    StickmanMain* stickman = nullptr;
    StickmanMovement* movement = nullptr;
    ThirdPersonOrbitCamera* orbit = nullptr;
    PlayerCameraController* controller = nullptr;
};

bool IsCounting() {
    const uint64_t before = allocationCount;
    auto probe = std::make_unique<int>(0);
    benchmark::DoNotOptimize(probe.get());
    return allocationCount != before;
}

void Report(benchmark::State& state, uint64_t allocations) {
    if (!IsCounting())
        state.SkipWithError("the counting allocator is not in use");
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The camera's own late step: the damped turn and move with the look-ahead, as it runs each frame.
void BM_OrbitCameraStep(benchmark::State& state) {
    CameraRig rig;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = allocationCount;
        rig.Orbit().UpdateMovement();
        allocations += allocationCount - before;
    }
    benchmark::DoNotOptimize(rig.Orbit().GetTransform().Position());
    Report(state, allocations);
    if (allocations != 0)
        state.SkipWithError("the camera's step allocated");
}

// A whole frame of a world holding only the rig and its stickman, view swaps included.
void BM_WorldFrameWithCameraRig(benchmark::State& state) {
    CameraRig rig;
    uint64_t allocations = 0;
    int64_t frame = 120;
    for (auto _ : state) {
        const uint64_t before = allocationCount;
        rig.WorldFrame(frame++);
        allocations += allocationCount - before;
    }
    Report(state, allocations);
    if (allocations != 0)
        state.SkipWithError("a steady frame of the camera rig allocated");
}

BENCHMARK(BM_OrbitCameraStep);
BENCHMARK(BM_WorldFrameWithCameraRig);

} // namespace

BENCHMARK_MAIN();
