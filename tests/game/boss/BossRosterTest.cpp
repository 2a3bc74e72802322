// The level list as shipped: five arenas, each with a boss of its own, and what sets each boss apart
// (the bell that guards the tower's cores, the fort's armour that only chains strip, the wide crab
// whose sides come off one at a time, the three-headed last boss).
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/physics/ParentConstraint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/boss/BossAttacking.h"
#include "game/boss/BossBombardirPhase.h"
#include "game/boss/BossHealth.h"
#include "game/boss/BossLaserPhase.h"
#include "game/boss/BossLaserSettings.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/BossSettings.h"
#include "game/boss/BossVoidZonePhase.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/boss/VoidZonesSettings.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/FightScene.h"
#include "game/flow/LevelBundle.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletSettings.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

namespace {

// Runs the shipped assets through one world with physics, animation and tweens attached. Load
// swaps levels inside that world, and the helpers look parts up in the handler's current list.
class BossRosterTest : public testing::Test {
protected:
    // The three systems are each built on a reference to the world, so the world has to exist
    // first. The game types are registered before a scene is loaded, since scene data names
    // components by type.
    BossRosterTest() : assets(QB_SOURCE_ASSET_DIR), world(std::make_unique<Engine::World>()) {
        RegisterGameTypes();
        world->SetAssets(&assets);
        physics = std::make_unique<Engine::PhysicsWorld>(*world);
        animation = std::make_unique<Engine::AnimationSystem>(*world);
        tweens = std::make_unique<Engine::TweenScheduler>(*world);
    }
    // The systems go before the world they refer to. Doing it here rather than leaving it to
    // member destruction also keeps the log capture alive until the world is gone; otherwise log,
    // declared last, would go first.
    ~BossRosterTest() override {
        tweens.reset();
        animation.reset();
        physics.reset();
        world.reset();
    }

    // The level's boss, its first frame run.
    BossMain& Load(const std::string& level) {
        // A new capture for each level, so the error count covers this load and its first frame
        // and nothing from the arena before.
        log = std::make_unique<Engine::LogCapture>();
        EXPECT_TRUE(world->LoadSceneNow(level)) << level;
        world->Step(1.0f / 60);
        BossMain* boss = world->FindObjectOfType<BossMain>();
        EXPECT_NE(boss, nullptr) << level;
        return *boss;
    }
    void Seconds(float seconds) {
        // Rounds to whole frames: 0.5 gives 30 steps and 3 gives 180. Truncating could lose a
        // frame when the product lands just under a whole number.
        for (int i = 0; i < static_cast<int>(std::round(seconds * 60)); ++i)
            world->Step(1.0f / 60);
    }
    // Skips empty entries and returns null when no listed part has the name, so callers assert on
    // the result before using it.
    static FireableBossPart* Part(BossMain& boss, const std::string& name) {
        for (const auto& part : boss.GetObserver<BossPartsHandler>()->Parts)
            if (part && part->Name() == name)
                return part.Get();
        return nullptr;
    }
    // A snapshot by value of the names listed at the moment of the call; later detaches do not
    // change it.
    static std::set<std::string> PartNames(BossMain& boss) {
        std::set<std::string> names;
        for (const auto& part : boss.GetObserver<BossPartsHandler>()->Parts)
            names.insert(part->Name());
        return names;
    }

    // Declared before the world, which keeps a pointer to it, so it is destroyed after it.
    Engine::AssetDatabase assets;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AnimationSystem> animation;
    std::unique_ptr<Engine::TweenScheduler> tweens;
    std::unique_ptr<Engine::LogCapture> log;
};

// One expected row per level. LeastParts is a lower bound, so a boss may gain parts without
// breaking the test, while Lasers must match exactly.
struct Arena {
    const char* Scene;
    const char* Boss;
    size_t LeastParts;
    size_t Lasers; // 0: the boss has no laser phase
};

// Row order matters: row i is compared with entry i of the level bundle. The number of rows is
// also the expected size of the bundle and of the three sets of distinct values.
const Arena Arenas[] = {
    {"Level1", "Golem", 11, 2}, {"Level2", "Crab", 9, 2}, {"Level3", "Spire", 10, 2},
    {"Level4", "Bastion", 10, 2}, {"Level5", "Hydra", 12, 3},
};

// The list holds the five arenas in order; each loads cleanly, places its own boss once, with a
// rig its animator drives, armour on the rig's bones, and a tuning of its own.
TEST_F(BossRosterTest, EveryArenaFightsABossOfItsOwnTunedItsOwnWay) {
    const auto* bundle = assets.Settings<LevelBundle>("LevelBundle");
    ASSERT_NE(bundle, nullptr);
    // Fatal, because the loop indexes the bundle's levels by the row number.
    ASSERT_EQ(bundle->Levels.size(), std::size(Arenas));
    // The three sets drop duplicates, so each reaches five entries only if no two arenas share a
    // template, a pair of radii or a tuning.
    std::set<const Engine::ObjectTreeAsset*> templates;
    std::set<std::pair<float, float>> rings;
    // Bosses may share single values; only the whole tuple has to differ. Two with the same laser
    // speed still count as two if their gun cooldowns differ.
    std::set<std::tuple<bool, float, bool, float, float, size_t>> tunings;
    for (size_t i = 0; i < std::size(Arenas); ++i) {
        const Arena& a = Arenas[i];
        SCOPED_TRACE(a.Scene);
        EXPECT_EQ(bundle->Levels[i].SceneName(), a.Scene);
        BossMain& boss = Load(a.Scene);
        // The streamed message is evaluated only when the check fails. The count is then above
        // zero, so there is a first entry to print.
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0) << log->Entries().front().Message;
        std::vector<BossMain*> bosses;
        // Searches the whole world, so a boss left over from the previous arena would be counted
        // too.
        world->FindObjectsOfType(bosses, true);
        EXPECT_EQ(bosses.size(), 1u);
        ASSERT_NE(boss.Settings(), nullptr);
        EXPECT_EQ(boss.Settings()->Prefab.Asset(), assets.FindTemplate(a.Boss));
        templates.insert(boss.Settings()->Prefab.Asset());

        auto* handler = boss.GetObserver<BossPartsHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_GE(handler->Parts.size(), a.LeastParts);
        Engine::Transform* model = boss.GetTransform().Find("Pivot/Model");
        ASSERT_NE(model, nullptr);
        EXPECT_NE(model->GetComponent<Engine::Animator>(), nullptr);
        for (const auto& part : handler->Parts) {
            ASSERT_NE(part->ParentConstraint.Get(), nullptr) << part->Name();
            const Engine::Transform* bone = part->ParentConstraint->GetSource(0).SourceTransform.Get();
            ASSERT_NE(bone, nullptr) << part->Name();
            // Climbs from the bone through its parents and stops at the model or past the root. A
            // part tied to the model's own transform passes as well.
            bool onRig = false;
            for (const Engine::Transform* p = bone; p && !onRig; p = p->Parent())
                onRig = p == model;
            EXPECT_TRUE(onRig) << part->Name() << " hangs on a bone of the animated rig";
        }
        // The boss's total must equal the sum over its parts: two parts of 40 and 100 would make
        // 140. Changing one part's health therefore changes the boss's.
        int health = 0;
        for (const auto& part : handler->Parts)
            health += part->MaxHealth;
        EXPECT_EQ(boss.GetObserver<BossHealth>()->MaxHealth(), health);

        auto* attacking = boss.GetObserver<BossAttacking>();
        ASSERT_NE(attacking, nullptr);
        EXPECT_GE(attacking->AttackPhases.size(), 3u);
        auto* laser = boss.GetComponent<BossLaserPhase>();
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->LaserGuns.size(), a.Lasers);
        auto* bombs = boss.GetComponent<BossBombardirPhase>();
        ASSERT_NE(bombs->Gun.Get(), nullptr);
        EXPECT_TRUE(bombs->MarkerPrefab);
        auto* zones = boss.GetComponent<BossVoidZonePhase>();
        ASSERT_NE(zones->Settings, nullptr);
        EXPECT_GE(zones->Settings->Zones.size(), 2u);
        tunings.insert({attacking->RandomOrder, attacking->TauntAnimProbability, boss.Data()->StopAttackOnHit,
                        bombs->Gun->Settings->Data.Cooldown, laser->Settings->RotateSpeed,
                        zones->Settings->Zones.size()});

        auto* scene = world->FindObjectOfType<FightScene>();
        ASSERT_NE(scene, nullptr);
        // The scene holds its move zone through a more general type; the cast gives null for a
        // zone of another shape, and the next assertion stops there.
        auto* ring = dynamic_cast<ConcentricMoveZone*>(scene->PlayerMoveZone.Get());
        ASSERT_NE(ring, nullptr);
        rings.insert({ring->MinRaduis, ring->MaxRadius});
        EXPECT_FALSE(scene->BulletPickupSpawnPositions().empty());
        // The stickman starts on the ring, clear of the boss.
        StickmanMain* player = world->FindObjectOfType<StickmanMain>();
        ASSERT_NE(player, nullptr);
        // The distance is taken from the world origin, height included, so the check counts on the
        // ring being centred there.
        const float r = Engine::Math::Magnitude(player->GetTransform().Position());
        EXPECT_GE(r, ring->MinRaduis);
        EXPECT_LE(r, ring->MaxRadius);
    }
    EXPECT_EQ(templates.size(), std::size(Arenas));
    EXPECT_EQ(rings.size(), std::size(Arenas)) << "every arena has a ring of its own size";
    EXPECT_EQ(tunings.size(), std::size(Arenas)) << "every boss fights its own way";
}

// The tower's topmost part is its bell, which hangs round the two cores: a shot at a core meets the
// bell first, until the bell comes off.
TEST_F(BossRosterTest, TheSpiresBellTakesTheShotsAtTheCoresItGuards) {
    BossMain& boss = Load("Level3");
    FireableBossPart* bell = Part(boss, "Bell");
    ASSERT_NE(bell, nullptr);
    for (const auto& part : boss.GetObserver<BossPartsHandler>()->Parts) {
        if (part.Get() != bell) {
            EXPECT_LT(part->CenterPosition().y, bell->CenterPosition().y) << part->Name() << " is below the bell";
        }
    }

    const auto* shot = assets.Settings<BulletSettings>("PlayerBullet");
    ASSERT_NE(shot, nullptr);
    StickmanMain* player = world->FindObjectOfType<StickmanMain>();
    // Shots start 1.3 units above the player's position and fly straight at the target's centre.
    const Vector3 muzzle = player->GetTransform().Position() + Vector3(0, 1.3f, 0);
    // The assertion inside leaves only this lambda, not the test, so the health checks after each
    // call still run.
    auto fireAt = [&](FireableBossPart& target) {
        const Vector3 aim = Engine::Math::Normalize(target.CenterPosition() - muzzle);
        Bullet* bullet = world->Instantiate(shot->Prefab, muzzle, Engine::Math::LookRotation(aim));
        ASSERT_NE(bullet, nullptr);
        // The handle stops resolving once the bullet is destroyed, which ends the wait early; the
        // limit is 120 frames, or two seconds. It shows only that the bullet is gone, and the
        // health checks tell what it met.
        Engine::Handle<Bullet> flying = bullet;
        bullet->Launch(&shot->Data);
        for (int i = 0; i < 120 && flying; ++i)
            world->Step(1.0f / 60);
        EXPECT_FALSE(flying) << "the shot hit something";
    };
    for (const char* core : {"CoreLow", "CoreHigh"}) {
        SCOPED_TRACE(core);
        FireableBossPart* target = Part(boss, core);
        ASSERT_NE(target, nullptr);
        // Read again for each core, because the bell keeps the damage of the first shot when the
        // second is fired.
        const int bellBefore = bell->CurrentHealth.Value();
        fireAt(*target);
        EXPECT_EQ(target->CurrentHealth.Value(), target->MaxHealth) << "the bell took the shot";
        EXPECT_EQ(bell->CurrentHealth.Value(), bellBefore - shot->Data.Damage);
    }
    bell->Detach(0);
    // Gives the detached bell 30 frames to clear the line of fire before the next shot.
    Seconds(0.5f);
    // Looked up afresh: this also shows that losing the bell did not take the core off the list.
    FireableBossPart* core = Part(boss, "CoreLow");
    ASSERT_NE(core, nullptr);
    fireAt(*core);
    EXPECT_EQ(core->CurrentHealth.Value(), core->MaxHealth - shot->Data.Damage) << "with the bell gone";
}

// The fort's plates would take hundreds of shots; each hangs on a core that names it, so breaking
// the cores (and the beacon) strips every plate and brings the fort down.
TEST_F(BossRosterTest, TheBastionsArmourComesOffOnlyWithTheCoresThatHoldIt) {
    BossMain& boss = Load("Level4");
    // A copy of the list, so the handler can drop parts from its own without disturbing this one.
    const auto parts = boss.GetObserver<BossPartsHandler>()->Parts;
    std::vector<FireableBossPart*> cores, armour;
    int weakest = 1 << 30;
    for (const auto& part : parts) {
        if (part->Name().find("Plate") != std::string::npos) {
            armour.push_back(part.Get());
        } else {
            cores.push_back(part.Get());
            weakest = std::min(weakest, part->MaxHealth);
        }
    }
    // An empty group would let the loops below pass without checking anything. With no cores,
    // weakest would also stay at 1 << 30, and five times that overflows an int.
    ASSERT_GE(armour.size(), 4u);
    ASSERT_GE(cores.size(), 4u);
    // A set, so a plate named by several cores still counts once; the check below asks for at
    // least one holder.
    std::set<const FireableBossPart*> held;
    for (FireableBossPart* core : cores)
        for (const auto& link : core->WeakParts)
            held.insert(link.Get());
    for (FireableBossPart* plate : armour) {
        EXPECT_GE(plate->MaxHealth, 5 * weakest) << plate->Name();
        EXPECT_FALSE(plate->WeakSettings.Enabled) << plate->Name() << " knocks nothing off itself";
        EXPECT_EQ(held.count(plate), 1u) << plate->Name() << " is named by a core";
    }
    // The shooting works from the part farthest from the topmost one inwards: the cores come first.
    const FireableBossPart* top = std::max_element(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
                                      return a->CenterPosition().y < b->CenterPosition().y;
                                  })->Get();
    auto distance = [&](const FireableBossPart* p) {
        return Engine::Math::Distance(p->GetTransform().Position(), top->CenterPosition());
    };
    // Each starts at the far end so the first part replaces it. The topmost part is left out of
    // the cores, as its own distance is close to zero and would spoil the minimum.
    float nearestCore = 1e9f, farthestPlate = 0;
    for (FireableBossPart* core : cores)
        if (core != top)
            nearestCore = std::min(nearestCore, distance(core));
    for (FireableBossPart* plate : armour)
        farthestPlate = std::max(farthestPlate, distance(plate));
    EXPECT_LT(farthestPlate, nearestCore) << "no plate is shot before the cores";

    // Only the cores are detached by hand. The plates have to follow through the cores' WeakParts
    // links, and the three seconds after leave time for delayed detaches.
    for (FireableBossPart* core : cores)
        core->Detach(0);
    Seconds(3);
    EXPECT_TRUE(boss.GetObserver<BossHealth>()->CurrentHealth.Value() == 0);
    EXPECT_FALSE(boss.IsAlive()) << "stripped of its plates, the fort falls";
}

// The crab is twice as wide as it is tall, and a broken claw takes its own arm's plate with it
// while the other side stays on.
TEST_F(BossRosterTest, TheCrabIsWideAndLosesItsSidesOneAtATime) {
    BossMain& boss = Load("Level2");
    // The height limits start beyond any part so the first one sets them, while left and right
    // start on the pivot's centre line, which the width therefore spans.
    float left = 0, right = 0, low = 1e9f, high = -1e9f;
    for (const auto& part : boss.GetObserver<BossPartsHandler>()->Parts) {
        // Measured in the pivot's own space, so a boss that has turned does not have its width
        // mistaken for depth.
        const Vector3 c = boss.GetTransform().Find("Pivot")->InverseTransformPoint(part->CenterPosition());
        left = std::min(left, c.x), right = std::max(right, c.x);
        low = std::min(low, c.y), high = std::max(high, c.y);
    }
    // Compares the spread of part centres, not of their outer edges.
    EXPECT_GT(right - left, 2 * (high - low));
    FireableBossPart* claw = Part(boss, "ClawShellL");
    ASSERT_NE(claw, nullptr);
    claw->Detach(0);
    Seconds(3);
    const std::set<std::string> left_on = PartNames(boss);
    EXPECT_EQ(left_on.count("ArmPlateL"), 0u);
    for (const char* on : {"ClawShellR", "ArmPlateR", "CarapaceR", "CarapaceCrest"})
        EXPECT_EQ(left_on.count(on), 1u) << on;
}

} // namespace
