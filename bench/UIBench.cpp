// The in-level HUD's cost per frame at 1080 x 1920, with the boss's world-space panel projected
// through a camera: the layout and a hit test (what the event system does before Update, headless
// too) on a quiet frame, where the canvases only check that nothing changed, and with every canvas
// made to lay out in full; and building the screen's vertices and batches (what the UI system does before
// the renderer's turn: layout, every graphic's triangles, the texts' glyphs, batching), steady and
// with the ammunition count and the boss's health changing every frame (their texts laid out
// again). Reported per frame: draw calls (batches), vertices, and heap allocations, counted by
// replacing the global allocator.
#include "bench/support/AllocationCounter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"
#include "game/ui/UIGameFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>


namespace {

using namespace Engine;
using namespace Tovarin::Quellbrand;

struct Hud {
    std::unique_ptr<AssetDatabase> Assets;
    std::unique_ptr<World> TheWorld;
    std::unique_ptr<Engine::UI::UISystem> System = std::make_unique<Engine::UI::UISystem>();
};

Hud& TheHud() {
    static Hud hud = [] {
        Hud h;
        RegisterGameTypes();
        Screen::SetResolution(1080, 1920);
        Screen::SetSafeAreaOverride(Rect{0, 60, 1080, 1740});
        h.Assets = std::make_unique<AssetDatabase>(QB_SOURCE_ASSET_DIR);
        h.TheWorld = std::make_unique<World>();
        h.TheWorld->SetAssets(h.Assets.get());
        GameObject& canvas = h.TheWorld->CreateGameObject("UI");
        canvas.AddComponent<Engine::UI::RectTransform>();
        canvas.AddComponent<Engine::UI::Canvas>();
        canvas.AddComponent<Engine::UI::EventSystem>();
        GameObject* frame = h.TheWorld->Instantiate(h.Assets->FindTemplate("LevelFrame"), &canvas.GetTransform());
        if (frame)
            frame->GetComponent<Tovarin::Quellbrand::UI::UILevelFrame>()->ShowImmidiate();
        GameObject& cam = h.TheWorld->CreateGameObject("Camera");
        cam.SetTag(Camera::MainCameraTag);
        cam.AddComponent<Camera>();
        cam.GetTransform().SetPosition({0, 6, -14});
        if (GameObject* panel = h.TheWorld->Instantiate(h.Assets->FindTemplate("BossHUDPanel")))
            panel->GetTransform().SetPosition({0, 7.2f, 0});
        SignalBus::BossHealthMax.SetValue(680);
        SignalBus::BossHealthCurrent.SetValue(570);
        SignalBus::PlayerAmmoCount.SetValue(37);
        for (int i = 0; i < 5; ++i)
            h.TheWorld->Step(1.0f / 60);
        return h;
    }();
    return hud;
}

void Report(benchmark::State& state, uint64_t allocations) {
    const double n = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(ScreenDraw::Layer().Batches.size());
    state.counters["vertices"] = static_cast<double>(ScreenDraw::Layer().Vertices.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
}

void BM_HudLayoutAndHitTest(benchmark::State& state) {
    Hud& h = TheHud();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        Engine::UI::EventSystem::LayoutAll(*h.TheWorld);
        benchmark::DoNotOptimize(Engine::UI::EventSystem::RaycastTop(*h.TheWorld, {540, 300}));
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_HudFullLayoutAndHitTest(benchmark::State& state) {
    Hud& h = TheHud();
    std::vector<Engine::UI::Canvas*> canvases;
    uint64_t allocations = 0;
    for (auto _ : state) {
        Engine::UI::Canvas::Collect(*h.TheWorld, canvases);
        for (Engine::UI::Canvas* c : canvases)
            c->Invalidate();
        const uint64_t before = Bench::AllocationCount();
        Engine::UI::EventSystem::LayoutAll(*h.TheWorld);
        benchmark::DoNotOptimize(Engine::UI::EventSystem::RaycastTop(*h.TheWorld, {540, 300}));
        allocations += Bench::AllocationCount() - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFullLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_HudBuildSteady(benchmark::State& state) {
    Hud& h = TheHud();
    h.System->BuildLayer(*h.TheWorld);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        h.System->BuildLayer(*h.TheWorld);
        allocations += Bench::AllocationCount() - before;
    }
    Report(state, allocations);
    if (allocations)
        state.SkipWithError("a steady HUD frame allocated");
}
BENCHMARK(BM_HudBuildSteady)->Unit(benchmark::kMicrosecond);

void BM_HudBuildCountChanging(benchmark::State& state) {
    Hud& h = TheHud();
    uint64_t allocations = 0;
    int count = 0;
    for (auto _ : state) {
        SignalBus::PlayerAmmoCount.SetValue(count = (count + 1) % 60);
        SignalBus::BossHealthCurrent.SetValue(600 - count);
        const uint64_t before = Bench::AllocationCount();
        h.System->BuildLayer(*h.TheWorld);
        allocations += Bench::AllocationCount() - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_HudBuildCountChanging)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
