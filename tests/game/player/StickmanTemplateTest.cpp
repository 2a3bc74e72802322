// The stickman as shipped: its template builds cleanly, its animator controller has the parameters
// and the upper-body layer the game drives, every clip moves bones the rig has, the run carries it
// at a speed that suits the ring, and every level scene holds it wired up.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"
#include "game/player/StickmanBulletPickupHUD.h"
#include "game/player/StickmanBulletTrigger.h"
#include "game/player/StickmanGrenadeThrowing.h"
#include "game/player/StickmanJoystickController.h"
#include "game/player/StickmanLaserTrigger.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanPickupTrigger.h"
#include "game/player/StickmanShooting.h"
#include "game/player/StickmanVoidZoneTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Tovarin::Quellbrand;
using Engine::Vector3;

namespace {

// Instantiates the shipped template or loads a shipped scene in a real world, then compares the
// result with what the game code relies on. GoogleTest builds a new fixture for each test, so
// assets, world, physics and animation start anew, while the SignalBus values are static and have
// to be cleared by the destructor. The controller and clip checks read data from the animation
// library, the wiring test follows component references and then steps the world, and the
// parameterised class at the end repeats a shorter wiring check per scene.
class StickmanTemplateTest : public testing::Test {
protected:
    StickmanTemplateTest() {
        // Runs again for each test, so registration has to tolerate repeated calls within one
        // process.
        RegisterGameTypes();
        world.SetAssets(&assets);
    }
    ~StickmanTemplateTest() override {
        animation.reset();
        // These signals outlive the fixture, so a leftover value would reach the next test. The
        // destructor body runs before the members are destroyed, so the world still exists while
        // they are cleared.
        SignalBus::Player.SetValue(nullptr);
        SignalBus::FightScene.SetValue(nullptr);
        SignalBus::DefaultSpawnParent.SetValue(nullptr);
        SignalBus::CurrentBoss.SetValue(nullptr);
    }

    // Sees only what was logged since the fixture was built, so call it last in a test. It uses
    // EXPECT, so one run reports every error entry.
    void ExpectNoErrors() const {
        for (const Engine::LogEntry& e : log.Entries())
            EXPECT_NE(e.Level, Engine::LogLevel::Error) << e.Message;
    }
    Engine::AnimationLibrary& Library() { return Engine::AnimationLibrary::Of(assets); }

    // Declaration order matters: the log is built first so it is already there when the asset
    // database opens, and the world goes away before the assets it points to.
    Engine::LogCapture log;
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    Engine::World world;
    Engine::PhysicsWorld physics{world};
    std::unique_ptr<Engine::AnimationSystem> animation = std::make_unique<Engine::AnimationSystem>(world);
};

TEST_F(StickmanTemplateTest, TheControllerHasTheGamesParametersAndTheUpperBodyLayerAtIndexOne) {
    const Engine::AnimatorController* controller = Library().FindController("Stickman");
    ASSERT_NE(controller, nullptr);
    using Type = Engine::AnimatorParameterType;
    const std::vector<std::pair<std::string, Type>> expected = {
        {"Running", Type::Bool},    {"Shooting", Type::Bool},    {"RunSpeed", Type::Float},
        {"Death", Type::Trigger},   {"Victory", Type::Trigger},  {"VelocityX", Type::Float},
        {"VelocityY", Type::Float}, {"ThrowRight", Type::Trigger}, {"ThrowLeft", Type::Trigger}};
    for (const auto& [name, type] : expected) {
        const int id = controller->FindParameter(name);
        // Has to stop the test here, because a negative id would index Parameters() out of range
        // below.
        ASSERT_GE(id, 0) << name;
        EXPECT_EQ(controller->Parameters()[id].Type, type) << name;
    }
    ASSERT_EQ(controller->Layers().size(), 2u);
    EXPECT_EQ(controller->FindLayer("UpperBody"), 1);
    ExpectNoErrors();
}

TEST_F(StickmanTemplateTest, TheRunCarriesTheStickmanAtARingSpeedAndEveryClipMovesBonesOfTheRig) {
    const Engine::AnimationClip* run = Library().FindClip("StickmanRun");
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->HasRootMotion);
    // Average speed over one loop of the clip: a displacement of 2 in 0.5 s gives 4. The lap at
    // radius 7.5 is about 47.1 units long, so the lower bound of 3 takes about 15.7 s and the
    // upper bound of 7 about 6.7 s.
    const float speed = Engine::Math::Magnitude(run->RootDisplacement) / run->Length;
    EXPECT_GE(speed, 3.0f) << "a lap of the ring's middle (radius 7.5) in at most about 15 s";
    EXPECT_LE(speed, 7.0f) << "slow enough to stop next to a pickup";

    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Stickman"));
    ASSERT_NE(go, nullptr);
    Engine::Transform& model = *go->GetTransform().Find("Model");
    for (const char* name : {"StickmanIdle", "StickmanRun", "StickmanShoot", "StickmanDeath", "StickmanVictory",
                             "StickmanThrowRight", "StickmanThrowLeft"}) {
        const Engine::AnimationClip* clip = Library().FindClip(name);
        ASSERT_NE(clip, nullptr) << name;
        // Without this check a clip with no curves would pass, as the loop below would have
        // nothing to test.
        EXPECT_FALSE(clip->Curves.empty()) << name;
        // Curve paths are resolved from Model, not from the stickman's root, so renaming or moving
        // a bone breaks the clips that name it.
        for (const Engine::ClipCurve& curve : clip->Curves)
            EXPECT_NE(model.Find(curve.Path), nullptr) << name << ": " << curve.Path;
    }
    ExpectNoErrors();
}

TEST_F(StickmanTemplateTest, TheTemplateBuildsWiredAndItsLimbsMove) {
    Engine::GameObject* go = world.Instantiate(assets.FindTemplate("Stickman"));
    ASSERT_NE(go, nullptr);
    StickmanMain* stickman = go->GetComponent<StickmanMain>();
    ASSERT_NE(stickman, nullptr);
    // Instantiating alone must publish the player; Respawn is not called until later.
    EXPECT_EQ(SignalBus::Player.Value().Get(), stickman);
    StickmanShooting* shooting = stickman->GetObserver<StickmanShooting>();
    ASSERT_NE(shooting, nullptr);
    EXPECT_NE(shooting->Gun.Get(), nullptr);
    EXPECT_NE(shooting->GunRotatePivot.Get(), nullptr);
    EXPECT_GT(shooting->Gun->CurrentBulletCount, 0) << "it starts with shots in the magazine";
    ASSERT_NE(stickman->GetObserver<StickmanGrenadeThrowing>(), nullptr);
    EXPECT_NE(stickman->GetObserver<StickmanGrenadeThrowing>()->GrenadeGun.Get(), nullptr);
    ASSERT_NE(stickman->GetObserver<StickmanJoystickController>(), nullptr);
    EXPECT_NE(stickman->GetObserver<StickmanJoystickController>()->Joystick.Get(), nullptr);
    StickmanAnimation* animationObserver = stickman->GetObserver<StickmanAnimation>();
    ASSERT_NE(animationObserver, nullptr);
    HumanoidPlayerAnimation* anim = animationObserver->Anim.Get();
    ASSERT_NE(anim, nullptr);
    // The delay must end before the throw does, so both the order and a nonzero delay are checked.
    EXPECT_GT(anim->ThrowDelay(), 0);
    EXPECT_GT(anim->ThrowDuration(), anim->ThrowDelay());
    ASSERT_NE(stickman->GetObserver<StickmanMovement>(), nullptr);

    Engine::Transform& hitBox = *go->GetTransform().Find("HitBox");
    // The triggers sit on the child HitBox and refer back to the root's component. Comparing
    // pointers also fails a link left null.
    for (StickmanMain* target : {hitBox.GetGameObject().GetComponent<StickmanBulletTrigger>()->Stickman.Get(),
                                 hitBox.GetGameObject().GetComponent<StickmanLaserTrigger>()->Stickman.Get(),
                                 hitBox.GetGameObject().GetComponent<StickmanVoidZoneTrigger>()->Stickman.Get(),
                                 hitBox.GetGameObject().GetComponent<StickmanPickupTrigger>()->Stickman.Get()})
        EXPECT_EQ(target, stickman);
    EXPECT_EQ(go->GetComponent<StickmanBulletPickupHUD>()->StickmanPickuper.Get(),
              hitBox.GetGameObject().GetComponent<StickmanPickupTrigger>());

    // Running for a while swings the legs and arms.
    stickman->Respawn();
    Engine::Transform& leg = *go->GetTransform().Find("Model/Hips/LegL");
    Engine::Transform& arm = *go->GetTransform().Find("Model/Hips/Spine/ArmR");
    std::vector<Engine::Quaternion> legPoses, armPoses;
    stickman->GetObserver<StickmanMovement>()->Move(Engine::Vector2(1, 0));
    // Thirty steps of 1/60 s make half a second. At the slowest accepted run speed, 3, that covers
    // 1.5 units, more than the 1 unit required below.
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0f / 60.0f);
        legPoses.push_back(leg.LocalRotation());
        armPoses.push_back(arm.LocalRotation());
    }
    float legSwing = 0, armSwing = 0;
    // Takes the largest angle from the first recorded pose, so a limb that swings out and returns
    // still counts.
    for (size_t i = 1; i < legPoses.size(); ++i) {
        legSwing = std::max(legSwing, Engine::Math::Angle(legPoses[0], legPoses[i]));
        armSwing = std::max(armSwing, Engine::Math::Angle(armPoses[0], armPoses[i]));
    }
    EXPECT_GT(legSwing, 30);
    EXPECT_GT(armSwing, 30);
    // Measures from a fixed point on the circle of radius 7.5, not from a recorded start, so this
    // constant must follow the template's starting position.
    EXPECT_GT(Engine::Math::Magnitude(go->GetTransform().Position() - Vector3(0, 0, -7.5f)), 1)
        << "the run's root motion moved it";
    ExpectNoErrors();
}

// Inherits the fixture's setup and cleanup, so a player found in one level cannot be left over
// from another.
class LevelStickman : public StickmanTemplateTest, public testing::WithParamInterface<const char*> {};

TEST_P(LevelStickman, EveryLevelHoldsTheStickmanAsItsPlayer) {
    ASSERT_TRUE(world.LoadSceneNow(GetParam()));
    StickmanMain* stickman = SignalBus::Player.Value().Get();
    ASSERT_NE(stickman, nullptr);
    EXPECT_EQ(stickman->GetGameObject().Name(), "Player");
    EXPECT_NE(stickman->GetObserver<StickmanShooting>(), nullptr);
    ASSERT_NE(stickman->GetObserver<StickmanJoystickController>(), nullptr);
    EXPECT_NE(stickman->GetObserver<StickmanJoystickController>()->Joystick.Get(), nullptr);
    ASSERT_NE(stickman->GetObserver<StickmanAnimation>(), nullptr);
    EXPECT_NE(stickman->GetObserver<StickmanAnimation>()->Anim.Get(), nullptr);
    // Narrower than ExpectNoErrors: only errors whose text contains "Player", the object's name
    // checked above, fail the test.
    for (const Engine::LogEntry& e : log.Entries()) {
        if (e.Level == Engine::LogLevel::Error) {
            EXPECT_EQ(e.Message.find("Player"), std::string::npos) << e.Message;
        }
    }
}

// Each string becomes GetParam() for one run of the test. A new level scene is covered only once
// its name is added here.
INSTANTIATE_TEST_SUITE_P(StickmanTemplateTest, LevelStickman, testing::Values("Level1", "Level2", "Level3", "Level4", "Level5"));

} // namespace
