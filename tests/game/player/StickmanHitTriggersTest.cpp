/*
 * Checks how a hit from a bomb, a laser beam or a void zone is answered: a live stickman dies of
 * it, an immortal one takes it unharmed and a dead one refuses it. The fixture puts all three
 * triggers on one stickman and counts PlayerDead signals and OnHit actions, so a refused or
 * repeated hit shows in the counters. Some tests call HitBy directly, others let a flying bomb or
 * a held beam reach the trigger through physics. SignalBus outlives each test, so the destructor
 * takes the fixture's listener and the player back out of it.
 */
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanVoidZoneTrigger.h"

#include "core/Listener.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "game/boss/VoidZone.h"
#include "game/boss/VoidZoneHitTrigger.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/LaserGun.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

constexpr const char* BeamTemplate = R"({"objects": [{"name": "Beam", "id": 1,
    "components": [{"type": "LineRenderer"}, {"type": "LaserBeam", "fields": {"LineRend": 1}}]}]})";

class StickmanHitTriggersTest : public WeaponsTestWorld {
protected:
    StickmanHitTriggersTest() {
        // The lambda captures this fixture, so the listener must be gone before the fixture is. A
        // copy is kept inside removeListener because removal needs the same listener that was
        // added.
        auto listener =
            Tovarin::Core::Listener<>::Function(this, &SignalBus::PlayerDead, [this] { ++playerDeaths; });
        SignalBus::PlayerDead.AddListener(listener);
        removeListener = [listener] { SignalBus::PlayerDead.RemoveListener(listener); };
    }
    ~StickmanHitTriggersTest() override {
        removeListener();
        // Cleared so that a later test does not find a stickman from this world in the shared
        // signal.
        SignalBus::Player.SetValue(nullptr);
    }

    // The stickman at `position` with a box collider and every trigger kind on its own object.
    StickmanMain& AddStickman(Vector3 position, bool alive = true, bool immortal = false) {
        Engine::GameObject& go = world.CreateGameObject("Stickman");
        go.GetTransform().SetPosition(position);
        go.AddComponent<Engine::BoxCollider>().Size = Vector3(0.6f, 2, 0.6f);
        StickmanMain& stickman = go.AddComponent<StickmanMain>();
        stickman.Immortal = immortal;
        bulletTrigger = &go.AddComponent<StickmanBulletTrigger>();
        laserTrigger = &go.AddComponent<StickmanLaserTrigger>();
        zoneTrigger = &go.AddComponent<StickmanVoidZoneTrigger>();
        bulletTrigger->Stickman = laserTrigger->Stickman = zoneTrigger->Stickman = &stickman;
        // The three signals share one counter, so a single hit that set off two triggers would
        // show as 2.
        for (Tovarin::Core::WiredSignal<>* onHit :
             {&bulletTrigger->OnHit, &laserTrigger->OnHit, &zoneTrigger->OnHit})
            onHit->AddListener(Tovarin::Core::Listener<>::Function(this, onHit, [this] { ++hitActions; }));
        // A stickman that has not been respawned counts as dead. The dead cases start that way,
        // without a PlayerDead signal that would spoil the count.
        if (alive)
            stickman.Respawn();
        return stickman;
    }

    int playerDeaths = 0;
    int hitActions = 0;
    StickmanBulletTrigger* bulletTrigger = nullptr;
    StickmanLaserTrigger* laserTrigger = nullptr;
    StickmanVoidZoneTrigger* zoneTrigger = nullptr;
    std::function<void()> removeListener;
};

enum class Harm { Bomb, Laser, Zone };

// Accepted is what HitBy returns and AliveAfter is the state it leaves. They differ for an
// immortal stickman, which takes the hit and lives.
struct HitCase {
    Harm Kind;
    bool Alive, Immortal;
    bool Accepted, AliveAfter;
};

class OneHitRule : public StickmanHitTriggersTest, public testing::WithParamInterface<HitCase> {};

TEST_P(OneHitRule, KillsALiveStickmanUnlessImmortalAndRefusesADeadOne) {
    const HitCase& c = GetParam();
    StickmanMain& stickman = AddStickman(Vector3(0), c.Alive, c.Immortal);
    bool accepted = false;
    switch (c.Kind) {
    case Harm::Bomb: {
        const BulletSettings& kind = AddBulletKind("Bomb");
        // The bomb is not launched. It only serves as the argument of HitBy, so this test needs no
        // physics.
        Bullet* bomb = world.Instantiate(kind.Prefab, spawnParent);
        accepted = static_cast<BulletHitTrigger*>(bulletTrigger)->HitBy(*bomb);
        break;
    }
    case Harm::Laser: {
        LaserBeam& beam = world.CreateGameObject("Beam").AddComponent<LaserBeam>();
        accepted = static_cast<LaserHitTrigger*>(laserTrigger)->HitBy(beam);
        break;
    }
    case Harm::Zone: {
        VoidZone& zone = world.CreateGameObject("Zone").AddComponent<VoidZone>();
        accepted = static_cast<VoidZoneHitTrigger*>(zoneTrigger)->HitBy(zone);
        break;
    }
    }
    EXPECT_EQ(accepted, c.Accepted);
    EXPECT_EQ(stickman.IsAlive(), c.AliveAfter);
    // A death is expected only when the hit changed the state. A stickman that was dead from the
    // start also ends up dead, but must count 0.
    EXPECT_EQ(playerDeaths, c.Alive && !c.AliveAfter ? 1 : 0);
    EXPECT_EQ(hitActions, c.Accepted ? 1 : 0) << "the hit actions run only for an accepted hit";
}

// Each kind of harm has the same three rows: alive (taken, dies), alive and immortal (taken,
// lives), dead (refused, stays dead). A new kind needs its own three rows and a branch in the
// switch.
INSTANTIATE_TEST_SUITE_P(StickmanHitTriggersTest, OneHitRule,
                         testing::Values(HitCase{Harm::Bomb, true, false, true, false},
                                         HitCase{Harm::Bomb, true, true, true, true},
                                         HitCase{Harm::Bomb, false, false, false, false},
                                         HitCase{Harm::Laser, true, false, true, false},
                                         HitCase{Harm::Laser, true, true, true, true},
                                         HitCase{Harm::Laser, false, false, false, false},
                                         HitCase{Harm::Zone, true, false, true, false},
                                         HitCase{Harm::Zone, true, true, true, true},
                                         HitCase{Harm::Zone, false, false, false, false}));

class BombFlight : public StickmanHitTriggersTest, public testing::WithParamInterface<bool> {};

TEST_P(BombFlight, ABombEndsOnALiveStickmanAndFliesThroughADeadOneToTheGroundBehind) {
    const bool alive = GetParam();
    EnablePhysics();
    // The box is 0.6 deep, so the stickman at z = 3 has its front face at 2.7. The wall at z = 6
    // is 0.5 deep, with its face at 5.75. The expected ends, 2.6 and 5.65, lie 0.1 before these
    // faces, and the tolerance of 0.25 is far too small to mix them up.
    StickmanMain& stickman = AddStickman(Vector3(0, 0, 3), alive);
    Engine::GameObject& wall = world.CreateGameObject("Ground");
    wall.GetTransform().SetPosition(Vector3(0, 0, 6));
    wall.AddComponent<Engine::BoxCollider>().Size = Vector3(4, 4, 0.5f);

    // Without gravity the bomb flies straight. At speed 10 it needs about 0.6 seconds to the wall,
    // well within the 5 second timer, so the timer cannot be what ends it.
    const BulletSettings& kind =
        AddBulletKind("Bomb", R"("PhysicsData": {"StartSpeed": 10, "Gravity": 0}, "AutoDestoryTimer": 5)");
    Bullet* bomb = world.Instantiate(kind.Prefab, Vector3(0), Engine::Quaternion(1, 0, 0, 0), spawnParent);
    ASSERT_NE(bomb, nullptr);
    // The handle reads as empty once the bomb is destroyed, which a raw pointer would not show.
    // The loop and the check after it depend on that.
    Engine::Handle<Bullet> flying = bomb;
    Vector3 end(0.0f);
    bool hit = false;
    // Position and Hit are copied here because the bomb can no longer be asked after its death.
    bomb->DeathCallback = [&] {
        end = flying->GetTransform().Position();
        hit = flying->Hit;
    };
    bomb->Launch(&kind.Data);
    // The limit of 200 steps makes a bomb that never ends fail the test instead of hanging it.
    for (int i = 0; i < 200 && flying; ++i)
        FixedFrames(1);
    EXPECT_FALSE(flying);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(end.z, alive ? 2.6f : 5.65f, 0.25f);
    // True for both parameters, since the dead stickman never lived. The death count below tells
    // the two apart.
    EXPECT_FALSE(stickman.IsAlive());
    EXPECT_EQ(playerDeaths, alive ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(StickmanHitTriggersTest, BombFlight, testing::Bool());

TEST_F(StickmanHitTriggersTest, ABeamHeldOnTheStickmanKillsItOnceAndItsLaterHitsAreRefused) {
    EnablePhysics();
    // The template has to be registered before FindTemplate is asked for it below.
    ASSERT_TRUE(assets.AddTemplate("Beam", BeamTemplate));
    StickmanMain& stickman = AddStickman(Vector3(0, 1, 5));
    Engine::GameObject& go = world.CreateGameObject("LaserGun");
    LaserGun& gun = go.AddComponent<LaserGun>();
    gun.FirePivot = &go.GetTransform();
    go.GetTransform().SetPosition(Vector3(0, 1, 0));
    gun.LaserPrefab = Engine::TemplateRef<LaserBeam>(assets.FindTemplate("Beam"));
    gun.Activate();
    // The beam stays on for many frames after the kill. Both counters at 1 show that the later
    // hits neither kill again nor run the hit actions.
    Frames(60);
    EXPECT_FALSE(stickman.IsAlive());
    EXPECT_EQ(playerDeaths, 1);
    EXPECT_EQ(hitActions, 1);
}

TEST_F(StickmanHitTriggersTest, VoidZoneTriggersAreListedWhileEnabledAndAZoneWalkingTheListKillsTheStickman) {
    // Collects the names in list order and skips handles whose trigger is gone.
    auto listed = [] {
        std::vector<std::string> names;
        for (auto& h : VoidZoneHitTrigger::FireablesList)
            if (VoidZoneHitTrigger* t = h.Get())
                names.push_back(t->Name());
        return names;
    };
    StickmanMain& stickman = AddStickman(Vector3(0));
    std::vector<StickmanVoidZoneTrigger*> others;
    // These triggers get no Stickman, so they take part in the listing but refuse hits.
    for (const char* name : {"A", "B", "C"})
        others.push_back(&world.CreateGameObject(name).AddComponent<StickmanVoidZoneTrigger>());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Stickman", "A", "B", "C"}));

    // Three ways off the list: the component disabled, its object deactivated, its object
    // destroyed.
    others[0]->SetEnabled(false);
    others[1]->GetGameObject().SetActive(false);
    world.Destroy(others[2]->GetGameObject());
    Frames(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Stickman"}));
    others[0]->SetEnabled(true);
    // Enabling twice must not list the trigger twice. Returning triggers go to the end, in the
    // order they came back.
    others[0]->SetEnabled(true);
    others[1]->GetGameObject().SetActive(true);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Stickman", "A", "B"}));

    VoidZone& zone = world.CreateGameObject("Zone").AddComponent<VoidZone>();
    int accepted = 0;
    // The size is read again on each turn and no iterator is held, so the loop copes with a list
    // that changes during a hit.
    for (size_t i = 0; i < VoidZoneHitTrigger::FireablesList.size(); ++i)
        if (VoidZoneHitTrigger* trigger = VoidZoneHitTrigger::FireablesList[i].Get())
            accepted += trigger->HitBy(zone) ? 1 : 0;
    EXPECT_EQ(accepted, 1) << "the triggers without a stickman refuse";
    EXPECT_FALSE(stickman.IsAlive());
    EXPECT_EQ(playerDeaths, 1);
}

} // namespace
