// The shipped boss, the Golem, as the levels use it: its rig and armour, its chains, the zone wedge
// it shows, its animator's answers to the phases, and the levels that place it.
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/object/Transform.h"
#include "engine/physics/ParentConstraint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/boss/BossBombardirPhase.h"
#include "game/boss/BossHealth.h"
#include "game/boss/BossLaserPhase.h"
#include "game/boss/BossLaserSettings.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/BossSettings.h"
#include "game/boss/BossVoidZonePhase.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/FireableBossPartHUD.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/boss/RendererColorAnimator.h"
#include "game/boss/VoidZone.h"
#include "game/boss/VoidZoneHelper.h"
#include "game/boss/VoidZonesSettings.h"
#include "game/flow/BossManager.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSettings.h"
#include "game/weapons/LaserGun.h"
#include "tests/engine/math/MathAssertions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

namespace {

// Builds a bare world on the shipped assets with physics, animation and tweening attached, so the
// tests meet the Golem as the game data defines it. A test either spawns it with Golem() or loads
// the first level, and time runs in steps of 1/60 second.
class GolemTest : public testing::Test {
protected:
    GolemTest() : assets(QB_SOURCE_ASSET_DIR), world(std::make_unique<Engine::World>()) {
        RegisterGameTypes();
        world->SetAssets(&assets);
        physics = std::make_unique<Engine::PhysicsWorld>(*world);
        animation = std::make_unique<Engine::AnimationSystem>(*world);
        tweens = std::make_unique<Engine::TweenScheduler>(*world);
    }
    // The systems were built on the world, so they go before it, last made first. The asset
    // database is declared ahead of the world and therefore outlives it.
    ~GolemTest() override {
        tweens.reset();
        animation.reset();
        physics.reset();
        world.reset();
    }

    // The instance lives in the world, so the reference is good no longer than that. Callers step
    // the world once before they look at the boss, so the checks see it after its first frame.
    BossMain& Golem() {
        Engine::GameObject* go = world->Instantiate(assets.FindTemplate("Golem"));
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<BossMain>();
    }
    // Rounds the frame count, since a product just under a whole number would lose a frame if cut
    // off; 0.3 seconds make 18 steps.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(std::round(seconds * 60)); ++i)
            world->Step(1.0f / 60);
    }
    // Starts from the parent, so a transform does not count as below itself: a bone passes the rig
    // check in the first test when it lies strictly under the model.
    static bool IsBelow(const Engine::Transform& t, const Engine::Transform& ancestor) {
        for (const Engine::Transform* p = t.Parent(); p; p = p->Parent())
            if (p == &ancestor)
                return true;
        return false;
    }

    Engine::AssetDatabase assets;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::PhysicsWorld> physics;
    std::unique_ptr<Engine::AnimationSystem> animation;
    std::unique_ptr<Engine::TweenScheduler> tweens;
};

TEST_F(GolemTest, ItsArmourHangsOnTheBonesOfItsRigAndFlashesLabelsAndSoundsWhenHit) {
    Engine::LogCapture log;
    BossMain& boss = Golem();
    world->Step(1.0f / 60);
    // gtest evaluates the streamed message on failure alone, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;

    auto* handler = boss.GetObserver<BossPartsHandler>();
    ASSERT_NE(handler, nullptr);
    ASSERT_GE(handler->Parts.size(), 8u);
    Engine::Transform* model = boss.GetTransform().Find("Pivot/Model");
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->GetComponent<Engine::Animator>(), nullptr);
    auto* flash = boss.GetComponent<RendererColorAnimator>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(handler->ColorAnim.Get(), flash);

    int health = 0;
    // Collects distinct bones, as several parts may hang on one; health adds up the maxima for the
    // check against the boss's own maximum.
    std::set<const Engine::Transform*> bones;
    for (const auto& handle : handler->Parts) {
        FireableBossPart& part = *handle;
        health += part.MaxHealth;
        Engine::ParentConstraint* constraint = part.ParentConstraint.Get();
        ASSERT_NE(constraint, nullptr) << part.Name();
        ASSERT_EQ(constraint->SourceCount(), 1) << part.Name();
        const Engine::Transform* bone = constraint->GetSource(0).SourceTransform.Get();
        ASSERT_NE(bone, nullptr) << part.Name();
        EXPECT_TRUE(IsBelow(*bone, *model)) << part.Name() << " hangs on a bone of the animated rig";
        EXPECT_FALSE(IsBelow(part.GetTransform(), *bone)) << part.Name() << " follows its bone, not as a child";
        EXPECT_FALSE(IsBelow(part.GetTransform(), constraint->GetTransform()) &&
                     &constraint->GetGameObject() == &part.GetGameObject())
            << part.Name() << ": the constraint holds a mount the part leaves when it comes off";
        // The offset is given in the bone's space, so TransformPoint yields the world position
        // where the constraint should hold the part, checked with a tolerance of 0.001.
        EXPECT_TRUE(Engine::Testing::Near(part.GetTransform().Position(),
                                          bone->TransformPoint(constraint->GetSource(0).TranslationOffset), 1e-3f))
            << part.Name() << " sits on its bone";
        bones.insert(bone);
        EXPECT_NE(part.DetachParent.Get(), nullptr) << part.Name();
        auto* label = part.GetComponent<FireableBossPartHUD>();
        ASSERT_NE(label, nullptr) << part.Name() << " shows a label when it comes off";
        EXPECT_TRUE(label->HitPrefab) << part.Name();
        EXPECT_EQ(static_cast<BulletHitTrigger&>(part).OnHit.Count(), 2u) << part.Name() << " sounds and sparks when hit";
        auto* renderer = part.GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // Compares the material object itself: the flash works on the materials listed in Mats, so
        // a part drawn with another one would not light up.
        EXPECT_NE(std::find(flash->Mats.begin(), flash->Mats.end(), renderer->SharedMaterial()), flash->Mats.end())
            << part.Name() << "'s material flashes";
    }
    EXPECT_GE(bones.size(), 6u) << "the armour is spread over the rig";
    EXPECT_EQ(boss.GetObserver<BossHealth>()->MaxHealth(), health);

    // The attacks: a gun with markers, two lasers on their own pivots, zones of several wedges.
    auto* bombs = boss.GetComponent<BossBombardirPhase>();
    ASSERT_NE(bombs, nullptr);
    ASSERT_NE(bombs->Gun.Get(), nullptr);
    EXPECT_NE(bombs->Gun->FirePivot.Get(), nullptr);
    EXPECT_TRUE(bombs->Gun->CurrentBullet);
    EXPECT_TRUE(bombs->MarkerPrefab);
    auto* laser = boss.GetComponent<BossLaserPhase>();
    ASSERT_NE(laser, nullptr);
    ASSERT_EQ(laser->LaserGuns.size(), 2u);
    EXPECT_NE(&laser->LaserGuns[0]->GetGameObject(), &laser->LaserGuns[1]->GetGameObject());
    EXPECT_NE(laser->Settings, nullptr);
    auto* zones = boss.GetComponent<BossVoidZonePhase>();
    ASSERT_NE(zones, nullptr);
    ASSERT_NE(zones->Settings, nullptr);
    EXPECT_GE(zones->Settings->Zones.size(), 3u);
    EXPECT_TRUE(zones->Settings->ZonePrefab);
}

// The chest plate names the belly plate and knocks off its nearest neighbours, which knock off
// theirs: one good shot strips the front of the torso and the head, while the back, the shoulders
// and the legs stay on.
TEST_F(GolemTest, BreakingTheChestPlateStripsTheFrontOfTheBoss) {
    BossMain& boss = Golem();
    world->Step(1.0f / 60);
    auto* handler = boss.GetObserver<BossPartsHandler>();
    FireableBossPart* chest = nullptr;
    for (const auto& part : handler->Parts)
        if (part->Name() == "ChestPlate")
            chest = part.Get();
    ASSERT_NE(chest, nullptr);
    const size_t before = handler->Parts.size();
    // Detach takes the place of a shot: it does no damage, yet the chain still follows from it.
    // The three seconds after it give the steps of the chain time to run out.
    chest->Detach(0);
    Seconds(3);
    std::set<std::string> left;
    for (const auto& part : handler->Parts)
        left.insert(part->Name());
    EXPECT_LE(left.size(), before - 4) << "a region came off, not a part or two";
    for (const char* off : {"ChestPlate", "BellyPlate", "Visor", "Helmet"})
        EXPECT_EQ(left.count(off), 0u) << off;
    for (const char* on : {"BackTank", "PauldronL", "PauldronR", "KneeGuardL", "KneeGuardR"})
        EXPECT_EQ(left.count(on), 1u) << on;
    // No part was damaged on the way, so the health the boss has left must be the sum of the
    // remaining maxima: a part takes its own share with it when it goes.
    int remaining = 0;
    for (const auto& part : handler->Parts)
        remaining += part->MaxHealth;
    EXPECT_EQ(boss.GetObserver<BossHealth>()->CurrentHealth.Value(), remaining) << "the rest still stands";
}

// The zones spawn under the boss's root, which never turns; a wedge's look lies flat on the ground
// at the bearing the hit test uses, whichever way the boss faces.
TEST_F(GolemTest, AZoneWedgeLiesWhereTheZoneHurts) {
    BossMain& boss = Golem();
    world->Step(1.0f / 60);
    auto* phase = boss.GetComponent<BossVoidZonePhase>();
    // If the zones hung under Pivot, this turn of 70 degrees would swing the wedge along and the
    // bearing check below would be off by as much.
    boss.GetTransform().Find("Pivot")->SetRotation(Engine::Math::Euler(0, 70, 0));
    for (float angle : {0.0f, 30.0f, 90.0f, 200.0f, 315.0f}) {
        Engine::GameObject* go =
            world->Instantiate(phase->Settings->ZonePrefab.Asset(), &phase->SpawnPivot->GetTransform());
        ASSERT_NE(go, nullptr);
        VoidZone& zone = *go->GetComponent<VoidZone>();
        VoidZoneData data;
        data.Angle = angle;
        // Size is the full opening, so the wedge reaches 15 degrees to either side of Angle; the
        // 16 degrees used for the edge below lie just outside it.
        data.Size = 30;
        zone.Activate(data, 0, nullptr);
        Engine::Transform* look = go->GetTransform().Find("Pivot/Warning");
        ASSERT_NE(look, nullptr);
        const Vector3 along = look->TransformDirection(Vector3(0, 0, 1)); // the wedge mesh opens along +Z
        const Vector3 up = look->TransformDirection(Vector3(0, 1, 0));
        EXPECT_GT(up.y, 0.999f) << angle << ": the wedge faces up";
        EXPECT_NEAR(along.y, 0, 1e-4f);
        // The bearing runs from +X towards +Z, so an Angle of 90 points along +Z.
        const float bearing = std::atan2(along.z, along.x) * Engine::Math::Rad2Deg;
        // atan2 answers within -180 to 180, so 315 comes back as -45; remainder folds the
        // difference of -360 to 0.
        EXPECT_NEAR(std::remainder(bearing - angle, 360.0f), 0, 0.01f) << angle;
        const Vector3 at = zone.GetTransform().Position();
        // The look and the hit test are compared through points 6 units out: the one on the
        // wedge's middle line has to be inside.
        EXPECT_TRUE(VoidZoneHelper::IsInsideZone(data, 0, at, at + along * 6.0f)) << angle;
        const Vector3 edge = look->TransformDirection(Engine::Math::Euler(0, 16, 0) * Vector3(0, 0, 1));
        EXPECT_FALSE(VoidZoneHelper::IsInsideZone(data, 0, at, at + edge * 6.0f)) << angle << ": past the look's edge";
        world->DestroyImmediate(*go);
    }
}

// The clips give the phases their times: a throw released at 0.55 of its clip paced to the gun, a
// taunt that holds the next attack for as long as it plays, a laser finish the sweep waits for.
TEST_F(GolemTest, ItsAnimatorGivesThePhasesTheirTimes) {
    BossMain& boss = Golem();
    world->Step(1.0f / 60);
    auto* wrapper = boss.GetTransform().Find("Pivot/Model")->GetComponent<HumanoidBossAnimation>();
    ASSERT_NE(wrapper, nullptr);
    Engine::Animator& animator = *wrapper->GetComponent<Engine::Animator>();
    const Gun& gun = *boss.GetComponent<BossBombardirPhase>()->Gun;
    const float cooldown = gun.Settings->Data.Cooldown;
    // The clip is paced to the time between shots, so its release point at 0.55 becomes 0.55 of
    // the cooldown: a cooldown of 2 seconds would put the release at 1.1.
    wrapper->SetAttackDuration(cooldown);
    EXPECT_FLOAT_EQ(wrapper->attackAnimDuration(), 1.0f);
    EXPECT_NEAR(wrapper->AttackDelay(), 0.55f * cooldown, 1e-5f);
    EXPECT_FLOAT_EQ(wrapper->LaserFinishDuration(), 0.8f);

    wrapper->Taunt();
    // One step lets the animator take up the taunt. It is still blending then, so the test asks
    // for the transition and not the state, and the taunt mode has to hold during the blend
    // already.
    world->Step(1.0f / 60);
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_EQ(animator.GetTransitionName(0), "Taunt");
    EXPECT_TRUE(wrapper->IsTauntMode());
    Seconds(1.0f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Taunt");
    EXPECT_TRUE(wrapper->IsTauntMode());
    Seconds(1.2f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Idle");
    EXPECT_FALSE(wrapper->IsTauntMode());

    // The throw follows a flag: it is playing 0.3 seconds after the flag is set, and Idle is back
    // 0.3 seconds after it is cleared.
    wrapper->SetIsBombarerAttacking(true);
    Seconds(0.3f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Throw");
    wrapper->SetIsBombarerAttacking(false);
    Seconds(0.3f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Idle");

    // The hold lasts while the flag is set, and clearing it leads to the finish and not straight
    // to Idle. The finish is 0.8 seconds long, so the animator is back in Idle 1.1 seconds after
    // the flag was cleared.
    wrapper->SetIsLaserAttacking(true);
    Seconds(2.0f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "LaserHold");
    wrapper->SetIsLaserAttacking(false);
    Seconds(0.3f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "LaserFinish");
    Seconds(0.8f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "Idle");

    wrapper->ZoneAttack();
    Seconds(0.2f);
    EXPECT_EQ(animator.GetCurrentStateName(0), "ZoneAttack");
    // Attacks are read from layer 0, the hit from layer 1 and the death from layer 2, so a hit has
    // a layer apart from the attack it falls into.
    wrapper->Hit();
    Seconds(0.1f);
    EXPECT_EQ(animator.GetCurrentStateName(1), "Hit");
    wrapper->Death();
    wrapper->Taunt(); // a taunt drawn as the dead boss's phase stops plays under its fall
    Seconds(0.5f);
    EXPECT_EQ(animator.GetCurrentStateName(2), "Death");
    Seconds(3);
    EXPECT_EQ(animator.GetCurrentStateName(2), "Death") << "the boss stays down";
}

// The first level places the Golem itself, once: no boss manager respawns it a second time. (The
// other levels fight bosses of their own: BossRosterTest.)
TEST_F(GolemTest, TheFirstLevelPlacesOneGolem) {
    // Starts capturing before the load, so errors raised while the scene is being built count too.
    Engine::LogCapture log;
    ASSERT_TRUE(world->LoadSceneNow("Level1"));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Entries().front().Message;
    std::vector<BossMain*> bosses;
    world->FindObjectsOfType(bosses, true);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(world->FindObjectOfType<BossManager>(true), nullptr);
    BossMain& boss = *bosses[0];
    ASSERT_NE(boss.Settings(), nullptr);
    // Both sides have to be the same asset, so the settings of the placed boss lead back to the
    // Golem template.
    EXPECT_EQ(boss.Settings()->Prefab.Asset(), assets.FindTemplate("Golem"));
    EXPECT_NE(boss.GetObserver<BossPartsHandler>(), nullptr);
    std::vector<StickmanBulletTrigger*> triggers;
    world->FindObjectsOfType(triggers, true);
    EXPECT_EQ(triggers.size(), 1u) << "the bombs find the stickman";
}

} // namespace
