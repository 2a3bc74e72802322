// The cost of one fight frame as the game runs it headless: the real level scene and start-up
// flow, the stickman standing and firing at the level's boss (bullets in flight, hits, the boss's
// attacks, the animators, the fight's cameras as the scene has them), with every system of the
// application but drawing. The stickman is made immortal and its shots harmless, so every measured
// frame is a frame of the same fight; a level whose boss comes from the boss manager gets a
// stand-in of twelve parts. It reports the microseconds of a frame and the heap allocations per
// frame, overall and in the frames without a shot and without a bullet or effect made or removed
// (the goal there is zero; what remains is written to the error stream).
#include "bench/support/AllocationCounter.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/time/Time.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanShooting.h"
#include "game/weapons/BubleGun.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>


namespace {

using namespace Tovarin::Quellbrand;

// A boss that only stands and takes hits: twelve parts on a ring around its body.
std::string BenchBossTemplate() {
    std::string parts;
    for (int i = 0; i < 12; ++i) {
        const float y = 0.6f + 0.35f * static_cast<float>(i);
        const float x = (i % 2 ? 0.6f : -0.6f);
        parts += std::string(i ? "," : "") + R"({"name": "Part)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(x) + ", " + std::to_string(y) + R"(, -0.6], "scale": [0.5, 0.3, 0.3],
            "components": [{"type": "Rigidbody", "fields": {"IsKinematic": true, "UseGravity": false}},
                           {"type": "BoxCollider"}, {"type": "PhysicsResolver"},
                           {"type": "MeshFilter", "fields": {"Primitive": "Cube"}},
                           {"type": "MeshRenderer", "fields": {"SharedMaterials": ["Boss1Material"]}},
                           {"type": "FireableBossPart", "fields": {"MaxHealth": 100000000}}]})";
    }
    return R"({"objects": [{"name": "BenchBoss", "layer": 9, "components": [
        {"type": "BossMain", "fields": {"settings": "Boss1"}}, {"type": "BossHealth"},
        {"type": "BossPartsHandler"}],
      "children": [)" + parts + "]}]}";
}

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A copy of the game's data in which the first level's boss is the bench boss and the stickman's
// gun holds more shots than the run fires.
std::filesystem::path BenchAssets() {
    const auto root = std::filesystem::temp_directory_path() / ("qb-fight-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(QB_SOURCE_ASSET_DIR, root / "assets", std::filesystem::copy_options::recursive);
    Write(root / "assets" / "templates" / "BenchBoss.json", BenchBossTemplate());
    Write(root / "assets" / "settings" / "Boss1.json",
          R"({"type": "BossSettings", "fields": {"Prefab": "BenchBoss", "Data": {"RotationSpeed": 10}}})");
    Write(root / "assets" / "settings" / "PlayerGun.json",
          R"({"type": "GunSettings", "fields": {"Data": {"Cooldown": 0.15, "BulletsAmount": 1000000,
              "InfiniteAmmo": true, "ReloadDuration": 0}}})");
    // Hits land and count (the bullet ends, the part flashes) but take no health, so no part ever
    // comes off and the boss never dies.
    const std::filesystem::path shot = root / "assets" / "settings" / "PlayerBullet.json";
    std::ifstream in(shot, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    Write(shot, std::regex_replace(text, std::regex(R"("Damage"\s*:\s*[0-9]+)"), R"("Damage": 0)"));
    return root;
}

void BM_FightFrame(benchmark::State& state) {
    const std::filesystem::path root = BenchAssets();
    App::Options options;
    options.Headless = true;
    options.AutoReady = true;
    options.Seed = 1;
    options.AssetsDir = (root / "assets").string();
    options.DataDir = (root / "data").string();
    App::Application app(options);
    if (!app.Initialize()) {
        state.SkipWithError("the application did not start");
        return;
    }
    // Up to the fight, the ready button pressed a second after the level start.
    for (int i = 0; i < 90; ++i)
        app.Step();
    StickmanMain* stickman = SignalBus::Player.Value().Get();
    StickmanShooting* shooting = stickman ? stickman->GetObserver<StickmanShooting>() : nullptr;
    if (!shooting || !shooting->Gun || !SignalBus::CurrentBoss.Value()) {
        state.SkipWithError("no stickman with a gun, or no boss, in the first level");
        return;
    }
    BubleGun& gun = *shooting->Gun.Get();
    // The run must stay a fight: the stickman survives the boss's attacks.
    stickman->Immortal = true;
    // Off the pickups' spawn points: ammunition taken into the queue would make the count the
    // queue's length again.
    stickman->GetTransform().SetPosition(Engine::Vector3(0, 0, -9.5f));
    gun.AmmoBullets.clear();
    shooting->StartFiring();
    // Past the first shots: bullets in flight, hits, effects and labels at their steady numbers.
    for (int i = 0; i < 240; ++i) {
        app.Step();
    }
    if (!shooting->IsFiring) {
        state.SkipWithError("the stickman stopped firing");
        return;
    }

    Engine::Transform* spawnParent = SignalBus::DefaultSpawnParent.Value().Get();
    uint64_t frames = 0, allocations = 0, quietFrames = 0, quietAllocations = 0;
    // Objects made at the end of one frame start at the beginning of the next: a frame counts as
    // quiet when neither it nor the frame before it fired, made or removed anything.
    bool lastChanged = true;
    for (auto _ : state) {
        const float shotBefore = gun.LastShotTime;
        const size_t spawnedBefore = spawnParent ? spawnParent->ChildCount() : 0;
        const uint64_t before = Bench::AllocationCount();
        app.Step();
        const uint64_t made = Bench::AllocationCount() - before;
        ++frames;
        allocations += made;
        const bool changed = gun.LastShotTime != shotBefore ||
                             (spawnParent && spawnParent->ChildCount() != spawnedBefore);
        const bool quiet = !changed && !lastChanged;
        lastChanged = changed;
        if (quiet) {
            ++quietFrames;
            quietAllocations += made;
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_quiet_frame"] =
        quietFrames ? static_cast<double>(quietAllocations) / static_cast<double>(quietFrames) : 0.0;
    state.counters["bullets_and_effects"] = spawnParent ? static_cast<double>(spawnParent->ChildCount()) : 0.0;
    state.counters["firing"] = shooting->IsFiring ? 1 : 0;
    if (quietAllocations > 0)
        std::fprintf(stderr,
                     "FightFrameBench: %llu heap allocations in %llu frames without a shot and without a bullet or "
                     "effect made or removed (the boss's attacks and the sounds make and drop objects of their own)\n",
                     static_cast<unsigned long long>(quietAllocations), static_cast<unsigned long long>(quietFrames));
    app.Quit();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
