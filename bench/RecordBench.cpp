// The cost of recording a game: the recorder's own work for one frame (the frame's delta, which a
// window changes every frame, and a pointer move), and a whole game frame headless with and without
// --record, whose difference is what recording costs. Heap allocations are counted by replacing the
// global allocator; the recorder's frame must allocate nothing, and the benchmark reports an error
// when it does.
#include "bench/support/AllocationCounter.h"
#include "app/Application.h"
#include "app/Recorder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>


namespace {

using namespace Tovarin::Quellbrand::App;
namespace fs = std::filesystem;

fs::path BenchFolder() {
    fs::path dir = fs::temp_directory_path() / ("qb-bench-record-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// A finger that moves every frame.
class MovingPointer : public Engine::InputSource {
public:
    void Poll(int64_t frame, Engine::InputState& state) override {
        state.PointerDown({100.0f + 0.37f * static_cast<float>(frame % 1000), 400.25f});
    }
};

void BM_RecorderFrame(benchmark::State& state) {
    const fs::path dir = BenchFolder();
    std::string error;
    auto recorder = Recorder::ToFile((dir / "frames.jsonl").string(), error);
    if (!recorder) {
        state.SkipWithError(error.c_str());
        return;
    }
    RecordingHeader header;
    header.Version = GameVersion();
    recorder->Begin(header);
    MovingPointer finger;
    RecordedInput input(*recorder, finger);
    Engine::InputState inputState;
    int64_t frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Bench::AllocationCount();
        recorder->Frame(frame, 0.016f + 1e-6f * static_cast<float>(frame % 997));
        inputState.BeginFrame();
        input.Poll(frame, inputState);
        allocations += Bench::AllocationCount() - before;
        ++frame;
    }
    recorder.reset();
    fs::remove_all(dir);
    if (!Bench::IsCountingAllocations())
        state.SkipWithError("the counting allocator is not in use");
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0)
        state.SkipWithError("a recorded frame allocated");
}
BENCHMARK(BM_RecorderFrame);

// A headless game in a fight, past its first frames; recorded into a file or not.
void BM_GameFrame(benchmark::State& state) {
    const bool recorded = state.range(0) != 0;
    const fs::path dir = BenchFolder();
    Options options;
    options.Headless = true;
    options.AutoReady = true;
    options.DataDir = (dir / "data").string();
    if (recorded)
        options.RecordFile = (dir / "game.jsonl").string();
    {
        Application app(options);
        if (!app.Initialize()) {
            state.SkipWithError("the game does not start");
            return;
        }
        for (int i = 0; i < 120; ++i)
            app.Step();
        for (auto _ : state)
            app.Step();
        app.Quit();
    }
    fs::remove_all(dir);
    state.SetLabel(recorded ? "recorded" : "not recorded");
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
