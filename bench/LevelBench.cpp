// The whole game headless, as the player meets it: the first level played from the start-up scene
// by the input script that wins it (tests/scenarios/DodgeAndFire.jsonl, with --auto-ready's taps),
// every system of the application but drawing. Reported:
// - LevelPlayedByScript: game seconds simulated per wall-clock second, microseconds per frame split
//   by the world's frame phases (fixed steps with physics, updates, routines, animation, late
//   update, render), and heap allocations per frame, overall and in quiet frames (neither that
//   frame nor the one before created or destroyed an object or asked for a scene): the goal
//   there is zero.
// - BulletsInFlight/N: a fight frame with N of the player's bullets in flight above the arena;
//   after the run the ratios between the sizes are printed, to show the cost grows at most linearly.
// - StartUpToLevel: from the application's construction to the end of the first frame of the level
//   (after the start-up scene), headless and in a window (SDL's offscreen driver).
// - FightPeakMemory: the peak resident memory of the game's own binary playing the same level.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Desktop.h"
#include "bench/support/AllocationCounter.h"
#include "engine/math/Math.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/world/FrameTimes.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanShooting.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace Tovarin::Quellbrand;
using App::Application;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const fs::path Script = fs::path(QB_SOURCE_ASSET_DIR) / ".." / "tests" / "scenarios" / "DodgeAndFire.jsonl";
// Long enough for the script to win the fight (the boss falls before frame 2400).
constexpr int LevelFrames = 2400;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A data folder of its own for one run: the save starts empty every time.
class DataFolder {
public:
    DataFolder() {
        path = fs::temp_directory_path() / ("qb-level-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string Path() const { return path.string(); }

private:
    fs::path path;
};

App::Options LevelOptions(const DataFolder& data, bool withScript) {
    App::Options o;
    o.Headless = true;
    o.AutoReady = true;
    o.Seed = 1;
    o.DataDir = data.Path();
    if (withScript)
        o.InputFile = Script.string();
    return o;
}

bool InStartUpScene(Application& app) { return app.World().ActiveScene().Name == App::StartupScene; }

void BM_LevelPlayedByScript(benchmark::State& state) {
    Engine::FrameTimes times;
    double gameSeconds = 0, wallSeconds = 0;
    uint64_t frames = 0, allocations = 0, quietFrames = 0, quietAllocations = 0;
    const bool trace = std::getenv("QB_BENCH_TRACE") != nullptr;
    for (auto _ : state) {
        DataFolder data;
        Application app(LevelOptions(data, true));
        if (!app.Initialize()) {
            state.SkipWithError("the application did not start");
            return;
        }
        app.World().SetFrameTimes(&times);
        bool lastChanged = true;
        const auto begin = Clock::now();
        for (int i = 0; i < LevelFrames && !app.IsRunEnding(); ++i) {
            const size_t objects = Engine::Object::LiveCount();
            const uint64_t created = Engine::Object::CreatedCount();
            const uint64_t before = Bench::AllocationCount();
            Bench::ClearTracedAllocations();
            Bench::TraceAllocations(trace);
            app.Step();
            Bench::TraceAllocations(false);
            const uint64_t made = Bench::AllocationCount() - before;
            allocations += made;
            // A scene load requested in the frame reads and parses the next scene's file: it is the
            // start of the largest spawn of all, not a quiet frame.
            const bool changed = Engine::Object::LiveCount() != objects ||
                                 Engine::Object::CreatedCount() != created || app.World().IsSceneLoadPending();
            if (!changed && !lastChanged) {
                ++quietFrames;
                quietAllocations += made;
                if (trace && made)
                    Bench::PrintTracedAllocations();
            }
            lastChanged = changed;
            gameSeconds += app.World().GetClock().DeltaTime;
            ++frames;
        }
        const double wall = Seconds(Clock::now() - begin);
        wallSeconds += wall;
        state.SetIterationTime(wall);
        app.World().SetFrameTimes(nullptr);
        app.Quit();
    }
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    const double perFrame = 1e-3 / static_cast<double>(std::max<uint64_t>(times.Frames, 1));
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["us_per_frame"] = wallSeconds * 1e6 / static_cast<double>(frames);
    for (int p = 0; p < Engine::FrameTimes::PhaseCount; ++p) {
        const auto phase = static_cast<Engine::FrameTimes::Phase>(p);
        state.counters[std::string("us_") + Engine::FrameTimes::Name(phase)] =
            static_cast<double>(times.Nanoseconds[phase]) * perFrame;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["quiet_frames"] = static_cast<double>(quietFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelPlayedByScript)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Microseconds per frame by number of bullets, for the ratios printed after the run.
std::map<int, double> bulletFrameCost;

// Up to the fight, the ready button pressed a second after the level start (--auto-ready).
constexpr int FramesToTheFight = 90;

void BM_BulletsInFlight(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Declared before the application: the bullets keep a pointer to it until they are gone.
    BulletData flight;
    DataFolder data;
    Application app(LevelOptions(data, false));
    if (!app.Initialize()) {
        state.SkipWithError("the application did not start");
        return;
    }
    for (int i = 0; i < FramesToTheFight; ++i)
        app.Step();
    StickmanMain* stickman = SignalBus::Player.Value().Get();
    StickmanShooting* shooting = stickman ? stickman->GetObserver<StickmanShooting>() : nullptr;
    Engine::Transform* spawnParent = SignalBus::DefaultSpawnParent.Value().Get();
    if (!shooting || !shooting->Gun || !shooting->Gun->CurrentBullet || !spawnParent) {
        state.SkipWithError("no stickman with a loaded gun, or no spawn parent, in the first level");
        return;
    }
    // The fight goes on around the bullets: the boss attacks a stickman that cannot die.
    stickman->Immortal = true;
    // The player's own bullet, launched slowly upwards from a grid high above the arena with a life
    // longer than the run: every one stays in flight (moved, stepped by physics, its view spun)
    // and touches nothing.
    const BulletSettings* kind = shooting->Gun->CurrentBullet;
    flight = kind->Data;
    flight.PhysicsData.StartSpeed = 0.5f;
    flight.PhysicsData.Gravity = 0;
    flight.AutoDestoryTimer = 1e6f;
    const Engine::Quaternion up = Engine::Math::LookRotation(Engine::Vector3(0, 1, 0.01f));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<Engine::Handle<Bullet>> bullets;
    for (int i = 0; i < count; ++i) {
        const Engine::Vector3 at(2.0f * static_cast<float>(i % side - side / 2), 40.0f,
                                 2.0f * static_cast<float>(i / side - side / 2));
        Bullet* bullet = app.World().Instantiate(kind->Prefab, at, up, spawnParent);
        if (!bullet) {
            state.SkipWithError("the player's bullet template did not build");
            return;
        }
        bullet->Launch(&flight);
        bullets.emplace_back(bullet);
    }
    // Past the bullets' first steps, which join their bodies to the physics world.
    for (int i = 0; i < 30; ++i)
        app.Step();
    const auto begin = Clock::now();
    for (auto _ : state)
        app.Step();
    const double us = Seconds(Clock::now() - begin) * 1e6 / static_cast<double>(state.iterations());
    int flying = 0;
    for (auto& b : bullets)
        flying += b && b->IsMovingByPath;
    if (flying != count)
        state.SkipWithError("bullets ended before the run did");
    state.counters["in_flight"] = flying;
    state.counters["us_per_frame"] = us;
    bulletFrameCost[count] = us;
    app.Quit();
}
BENCHMARK(BM_BulletsInFlight)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

void PrintBulletRatios() {
    if (bulletFrameCost.size() < 2)
        return;
    std::printf("\nBullets in flight, microseconds per frame, and how the cost grows from one size to the next\n"
                "(at most linear: the cost ratio stays at or below the ratio of the counts):\n");
    const double base = bulletFrameCost.count(0) ? bulletFrameCost[0] : 0.0;
    const std::pair<const int, double>* last = nullptr;
    for (const auto& entry : bulletFrameCost) {
        std::printf("  %5d bullets  %9.1f us", entry.first, entry.second);
        if (entry.first > 0 && bulletFrameCost.count(0))
            std::printf("  (%.3f us per bullet above the frame without)", (entry.second - base) / entry.first);
        if (last && last->first > 0) {
            const double costRatio = entry.second / last->second;
            const double countRatio = static_cast<double>(entry.first) / last->first;
            std::printf("  x%.2f for x%.0f bullets: %s", costRatio, countRatio,
                        costRatio <= countRatio ? "at most linear" : "MORE THAN LINEAR");
        }
        std::printf("\n");
        last = &entry;
    }
}

// From before the application exists to the end of the level's first frame; the teardown is not
// timed. Windowed: SDL's offscreen driver, the OpenGL renderer drawing every frame.
void BM_StartUpToLevel(benchmark::State& state) {
    const bool windowed = state.range(0) != 0;
    if (windowed) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Sound is mixed as in a window with a device, without needing one.
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    int64_t framesToLevel = 0;
    for (auto _ : state) {
        DataFolder data;
        App::Options o = LevelOptions(data, false);
        o.Headless = !windowed;
        o.HasDt = windowed;
        const auto begin = Clock::now();
        auto app = std::make_unique<Application>(o);
        if (!app->Initialize()) {
            state.SkipWithError("the application did not start");
            return;
        }
        std::unique_ptr<App::Desktop> desktop;
        if (windowed) {
            desktop = std::make_unique<App::Desktop>(*app);
            std::string error;
            if (!desktop->Open(error)) {
                state.SkipWithError(("no offscreen window: " + error).c_str());
                return;
            }
        }
        // Frames of the start-up scene, then the level's first.
        int64_t frames = 0;
        bool inLevel = false;
        while (!inLevel && frames < 600) {
            if (desktop)
                desktop->Frame(o.Dt);
            else
                app->Step();
            ++frames;
            inLevel = !InStartUpScene(*app) && !app->World().IsSceneLoadPending();
        }
        state.SetIterationTime(Seconds(Clock::now() - begin));
        if (!inLevel) {
            state.SkipWithError("the level never came");
            return;
        }
        framesToLevel = frames;
        app->Quit();
        desktop.reset();
        app.reset();
    }
    state.counters["frames"] = static_cast<double>(framesToLevel);
    state.SetLabel(windowed ? "windowed (offscreen)" : "headless");
}
BENCHMARK(BM_StartUpToLevel)
    ->ArgName("windowed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The game's binary playing the level headless; its peak resident set as the kernel counts it.
void BM_FightPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    for (auto _ : state) {
        DataFolder data;
        const std::string frames = std::to_string(LevelFrames);
        const std::string dataDir = data.Path();
        const std::string script = Script.string();
        std::vector<const char*> argv{QB_BINARY, "--headless", "--auto-ready", "--frames", frames.c_str(),
                                      "--input",  script.c_str(), "--data-dir", dataDir.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, QB_BINARY, &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError("the game's binary did not start");
            return;
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game's binary failed on the level");
            return;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
    }
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_FightPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintBulletRatios();
    return 0;
}
