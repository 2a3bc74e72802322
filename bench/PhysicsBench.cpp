// The physics world's costs in an arena like the game's: 100 static colliders (a floor and pillars)
// and a number of small moving trigger spheres on kinematic bodies, as bullets are. Measures one
// physics step (targets, sync, Bullet's step, contact callbacks), one all-hits ray across the arena
// and one sphere overlap. Also the reading of world placements the sync does for colliders deep in a
// hierarchy, one by one and together.
#include "engine/assets/AssetDatabase.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/physics/SphereCollider.h"
#include "engine/random/Random.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

constexpr float ArenaHalf = 20.0f;
constexpr float Step = 0.02f;

// The arena is built and warmed up once per benchmark run, outside the timed loop. The generator
// has a fixed seed and the pillars draw from it before the movers do, so the pillars stand in the
// same places whether there are 10, 100 or 1000 movers.
class Arena {
public:
    explicit Arena(int movers)
        : assets(std::filesystem::temp_directory_path() / "qb-bench-no-assets"),
          world(std::make_unique<World>()) {
        world->SetAssets(&assets);
        physics = std::make_unique<PhysicsWorld>(*world);
        RandomGenerator random(1);
        GameObject& floor = world->CreateGameObject("Floor");
        // A box one unit high centred at -0.5 puts the floor's top at height 0, where the pillars,
        // two high and centred at 1, stand.
        floor.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        floor.AddComponent<BoxCollider>().Size = Vector3(2 * ArenaHalf, 1, 2 * ArenaHalf);
        for (int i = 0; i < 99; ++i) {
            GameObject& pillar = world->CreateGameObject("Pillar");
            const float x = random.Range(-ArenaHalf, ArenaHalf);
            const float z = random.Range(-ArenaHalf, ArenaHalf);
            const float yaw = random.Range(0.0f, 90.0f);
            pillar.GetTransform().SetPosition(Vector3(x, 1, z));
            pillar.GetTransform().SetRotation(Math::Euler(0, yaw, 0));
            pillar.AddComponent<BoxCollider>().Size = Vector3(0.8f, 2, 0.8f);
        }
        for (int i = 0; i < movers; ++i) {
            GameObject& go = world->CreateGameObject("Bullet");
            Mover m;
            // An orbit of at most 19 keeps the movers over the floor, which ends at 20.
            m.Radius = random.Range(2.0f, ArenaHalf - 1);
            m.Phase = random.Range(0.0f, 6.2831853f);
            m.Height = random.Range(0.2f, 2.5f);
            m.Speed = random.Range(0.5f, 2.0f);
            SphereCollider& sphere = go.AddComponent<SphereCollider>();
            sphere.Radius = 0.15f;
            sphere.IsTrigger = true;
            m.Body = &go.AddComponent<Rigidbody>();
            m.Body->IsKinematic = true;
            m.Body->UseGravity = false;
            // Time is still zero here, so each mover starts on its own path and the first target
            // is one step away, not a jump from the origin.
            go.GetTransform().SetPosition(Where(m));
            moverList.push_back(m);
        }
        // Ten steps run before any timing, so joining the new bodies to the physics world is not
        // measured.
        for (int i = 0; i < 10; ++i)
            Advance();
    }
    ~Arena() {
        // The physics world was built on the world, so it must go first; the assets, a plain
        // member declared before both, outlive them.
        physics.reset();
        world.reset();
    }

    // Time moves on first, so the targets are the places due at the end of this step, and they
    // must be set before Simulate to be used by it.
    void Advance() {
        time += Step;
        for (const Mover& m : moverList)
            m.Body->MovePosition(Where(m));
        physics->Simulate(Step);
    }

    PhysicsWorld& Physics() { return *physics; }

private:
    struct Mover {
        Rigidbody* Body = nullptr;
        float Radius = 0, Phase = 0, Height = 0, Speed = 0;
    };
    // The place on a circle round the origin, worked out from the time alone, so no error builds
    // up over a long run. With radius 10, phase 0 and speed 1, the time after warm-up is 0.2 and
    // the mover is near x 9.80, z 1.99.
    Vector3 Where(const Mover& m) const {
        const float a = m.Phase + m.Speed * time;
        return Vector3(m.Radius * std::cos(a), m.Height, m.Radius * std::sin(a));
    }

    AssetDatabase assets;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;
    std::vector<Mover> moverList;
    float time = 0;
};

// Setting the kinematic targets is timed along with the simulation.
void PhysicsStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state)
        arena.Advance();
}
BENCHMARK(PhysicsStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Nothing advances inside the loop, so each iteration casts the same ray through the same still
// scene. It runs at half the pillars' height, within the range of the movers' heights.
void RaycastAllAcrossTheArena(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    std::array<RaycastHit, 20> hits;
    int found = 0;
    for (auto _ : state) {
        found = arena.Physics().RaycastAll(Vector3(-ArenaHalf, 1, 0.5f), Vector3(1, 0, 0), 2 * ArenaHalf,
                                           hits.data(), static_cast<int>(hits.size()));
        // Without this the compiler could drop a result that is otherwise overwritten on each
        // pass.
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = found;
}
BENCHMARK(RaycastAllAcrossTheArena)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The sphere reaches from height -1 to 3, so it meets the floor as well as whatever pillars and
// movers are near.
void OverlapSphere(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    std::array<Collider*, 20> found;
    int count = 0;
    for (auto _ : state) {
        count =
            arena.Physics().OverlapSphere(Vector3(3, 1, 3), 2, found.data(), static_cast<int>(found.size()));
        benchmark::DoNotOptimize(count);
    }
    state.counters["found"] = count;
}
BENCHMARK(OverlapSphere)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Twelve parts seven transforms deep under five shared ancestors, as the boss's armour hangs: the
// world placements of all twelve, read one by one (0) or together (1).
void PlacementsOfDeepChains(benchmark::State& state) {
    World world;
    RandomGenerator random(2);
    // The fixed seed gives both modes the same hierarchy, so their times compare like with like.
    auto place = [&](Transform& t) {
        t.SetLocalPosition(Vector3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)));
        t.SetLocalRotation(Math::Euler(random.Range(0.0f, 90.0f), random.Range(0.0f, 90.0f), 0));
    };
    Transform* top = nullptr;
    for (int i = 0; i < 5; ++i) {
        // Each new ancestor hangs under the last, the first being a root; the loop leaves the
        // fifth in top, and every mount hangs from that one.
        top = &world.CreateGameObject("Ancestor", top).GetTransform();
        place(*top);
    }
    std::vector<const Transform*> parts;
    for (int i = 0; i < 12; ++i) {
        Transform& mount = world.CreateGameObject("Mount", top).GetTransform();
        place(mount);
        Transform& part = world.CreateGameObject("Part", &mount).GetTransform();
        place(part);
        parts.push_back(&part);
    }
    // Sized before the loop, so neither way of reading pays for growing it.
    std::vector<Pose> poses(parts.size());
    const bool together = state.range(0) != 0;
    for (auto _ : state) {
        if (together) {
            // The twelve chains of seven have 84 links but only 29 distinct transforms (5
            // ancestors, 12 mounts, 12 parts); the gap is what reading them together can save.
            WorldPoses(parts.data(), poses.data(), parts.size());
        } else {
            for (size_t i = 0; i < parts.size(); ++i)
                poses[i] = WorldPose(*parts[i]);
        }
        benchmark::DoNotOptimize(poses.data());
        // Makes the compiler treat the poses as read, so the writes to them stay in the loop.
        benchmark::ClobberMemory();
    }
}
// The time reported is for all twelve placements, not for one.
BENCHMARK(PlacementsOfDeepChains)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
