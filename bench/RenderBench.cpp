// The renderer's cost on a level scene at 1080 x 1920 (a phone's portrait screen), drawn offscreen
// with whatever OpenGL the machine has (Mesa's software renderer in CI): one frame drawn and
// presented, and the gathering of the frame on its own (the CPU side). The game is held at the
// start of the first fight, so every iteration draws the same scene.
#include "app/Application.h"
#include "app/Desktop.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Tovarin::Quellbrand::App;

namespace {

// The first fight begins at frame 61 with auto-ready.
constexpr int FramesToTheFight = 75;

struct Level {
    std::unique_ptr<Application> App;
    std::unique_ptr<Desktop> Window;
    std::string Error;
};

Level& OpenLevel() {
    static Level level = [] {
        Level l;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Options o;
        o.Width = 1080;
        o.Height = 1920;
        o.Seed = 1;
        o.AutoReady = true;
        o.HasDt = true;
        o.DataDir = (std::filesystem::temp_directory_path() / "qb-render-bench").string();
        l.App = std::make_unique<Application>(o);
        if (!l.App->Initialize()) {
            l.Error = "the application cannot start";
            return l;
        }
        l.Window = std::make_unique<Desktop>(*l.App);
        if (!l.Window->Open(l.Error)) {
            l.Window.reset();
            return l;
        }
        for (int i = 0; i < FramesToTheFight; ++i)
            l.Window->Frame(o.Dt);
        return l;
    }();
    return level;
}

void BM_DrawLevelFrame1080x1920(benchmark::State& state) {
    Level& level = OpenLevel();
    if (!level.Window) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    Engine::World& world = level.App->World();
    Engine::RenderSystem& renderer = level.App->Renderer();
    for (auto _ : state) {
        renderer.Render(world);
        level.Window->GetWindow().Present();
    }
    state.SetLabel(level.Window->Backend().Describe());
    state.counters["draws"] = static_cast<double>(renderer.LastFrame().Opaque.size());
}
BENCHMARK(BM_DrawLevelFrame1080x1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GatherLevelFrame(benchmark::State& state) {
    Level& level = OpenLevel();
    if (!level.Window) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    Engine::RenderFrame frame;
    for (auto _ : state) {
        level.App->Renderer().Gather(level.App->World(), frame);
        benchmark::DoNotOptimize(frame.Opaque.data());
    }
}
BENCHMARK(BM_GatherLevelFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
