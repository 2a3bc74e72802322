// A world for the stickman's tests: a stickman built by code with its main gun on a turning pivot,
// its grenade gun, its pickup collector, and on request its real animation (an animator playing a
// small controller with the game's parameter names, a run clip of known root motion and a throw
// clip of known length), its movement and its joystick controller on a scripted pointer. Bosses
// and their weak parts come from the boss tests' world. Test code only.
#pragma once

#include "core/ActorObserver.h"
#include "core/ui/VirtualJoystick.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/player/HumanoidPlayerAnimation.h"
#include "game/player/StickmanAnimation.h"
#include "game/player/StickmanGrenadeThrowing.h"
#include "game/player/StickmanJoystickController.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanPickupTrigger.h"
#include "game/player/StickmanShooting.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSettings.h"
#include "tests/game/boss/BossTestWorld.h"
#include "tests/support/PointerScript.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tovarin::Quellbrand::Testing {

// Writes an editor-set field of a component by its declared name, as a scene file would.
template <class T, class M> void SetDescribedField(T& component, std::string_view name, const M& value) {
    const Engine::FieldInfo* field = Engine::RecordOf<T>().Find(name);
    ASSERT_NE(field, nullptr) << name;
    *static_cast<M*>(field->Access(&component)) = value;
}

struct StickmanOptions {
    Engine::Vector3 Position{0, 0, -8};
    // JSON bodies of the main and grenade guns' GunData.
    std::string MainGun = R"("Cooldown": 0.25, "BulletsAmount": 10, "InfiniteAmmo": true)";
    std::string GrenadeGun = R"("Cooldown": 0, "BulletsAmount": 1, "InfiniteAmmo": true)";
    bool WithAnimation = true;
    bool WithMovement = true;
    bool WithJoystick = false;
    // The wrapper's throwDelay; the throw clip lasts ThrowLength.
    float ThrowDelay = 0.25f;
    bool WithThrowClip = true;
};

class StickmanTestWorld : public BossTestWorld {
protected:
    static constexpr float Frame = 1.0f / 16.0f;
    // The test run clip carries the stickman this far forward per second.
    static constexpr float RunSpeed = 4.0f;
    static constexpr float ThrowLength = 0.5f;

    StickmanTestWorld() {
        animationSystem = std::make_unique<Engine::AnimationSystem>(world);
        world.SetInputSource(&pointer);
    }
    ~StickmanTestWorld() override {
        world.SetInputSource(nullptr);
        animationSystem.reset();
    }

    const GunSettings& AddGunKind(const std::string& name, const std::string& data) {
        EXPECT_TRUE(
            assets.AddSettings(name, R"({"type": "GunSettings", "fields": {"Data": {)" + data + "}}}"));
        return *assets.Settings<GunSettings>(name);
    }

    // The game's parameter names on a controller of an idle and a run state, death and victory
    // states, and an upper-body layer (index 1) with the two throws.
    void AddTestController() {
        Engine::AnimationLibrary& library = Engine::AnimationLibrary::Of(assets);
        if (library.FindClipQuietly("TestRun"))
            return;
        ASSERT_TRUE(library.AddClip("TestPose", R"({"Length": 1, "Loop": true, "Curves": []})"));
        ASSERT_TRUE(library.AddClip("TestRun", R"({"Length": 0.5, "Loop": true,
            "RootMotion": {"Displacement": [0, 0, )" + std::to_string(RunSpeed * 0.5f) +
                                                   R"(], "Turn": 0}, "Curves": []})"));
        ASSERT_TRUE(library.AddClip("TestThrow", R"({"Length": )" + std::to_string(ThrowLength) +
                                                     R"(, "Loop": false, "Curves": []})"));
        ASSERT_TRUE(library.AddController("TestStickman", R"({
            "Parameters": [
                {"Name": "Running", "Type": "Bool"}, {"Name": "Shooting", "Type": "Bool"},
                {"Name": "RunSpeed", "Type": "Float", "Default": 1}, {"Name": "Death", "Type": "Trigger"},
                {"Name": "Victory", "Type": "Trigger"}, {"Name": "VelocityX", "Type": "Float"},
                {"Name": "VelocityY", "Type": "Float"}, {"Name": "ThrowRight", "Type": "Trigger"},
                {"Name": "ThrowLeft", "Type": "Trigger"}],
            "Layers": [
                {"Name": "Base", "DefaultState": "Idle", "States": [
                    {"Name": "Idle", "Clip": "TestPose", "Transitions": [
                        {"To": "Run", "Conditions": [{"Parameter": "Running", "Mode": "If"}]}]},
                    {"Name": "Run", "Clip": "TestRun", "Transitions": [
                        {"To": "Idle", "Conditions": [{"Parameter": "Running", "Mode": "IfNot"}]}]},
                    {"Name": "Dead", "Clip": "TestPose"},
                    {"Name": "Victory", "Clip": "TestPose"}],
                 "AnyState": [
                    {"To": "Dead", "Conditions": [{"Parameter": "Death", "Mode": "If"}]},
                    {"To": "Victory", "Conditions": [{"Parameter": "Victory", "Mode": "If"}]}]},
                {"Name": "Upper", "Weight": 0, "DefaultState": "Empty", "States": [
                    {"Name": "Empty"},
                    {"Name": "ThrowRight", "Clip": "TestThrow"},
                    {"Name": "ThrowLeft", "Clip": "TestThrow"}],
                 "AnyState": [
                    {"To": "ThrowRight", "CanTransitionToSelf": true,
                     "Conditions": [{"Parameter": "ThrowRight", "Mode": "If"}]},
                    {"To": "ThrowLeft", "CanTransitionToSelf": true,
                     "Conditions": [{"Parameter": "ThrowLeft", "Mode": "If"}]}]}]})"));
    }

    // Stickman / GunPivot / MainGun / Muzzle, Stickman / GrenadeGun / Hand and Stickman / Model
    // (the animator and its wrapper). The muzzle is a unit ahead of the pivot, and everything
    // faces +Z, towards a boss at the origin.
    StickmanMain& MakeStickman(const StickmanOptions& options = {}) {
        Engine::GameObject& root = world.CreateGameObject("Stickman");
        root.SetActive(false);
        root.GetTransform().SetPosition(options.Position);
        stickman = &root.AddComponent<StickmanMain>();

        Engine::Transform& gunPivot = Child("GunPivot", root.GetTransform(), {0, 1, 0});
        Engine::Transform& mainGunObject = Child("MainGun", gunPivot, {0, 0, 0});
        mainGun = &mainGunObject.GetGameObject().AddComponent<BubleGun>();
        mainGun->Settings = &AddGunKind("MainGunKind", options.MainGun);
        mainGun->CurrentBullet = &ShotKind();
        mainGun->FirePivot = &Child("Muzzle", mainGunObject, {0, 0, 1});

        Engine::Transform& grenadeGunObject = Child("GrenadeGun", root.GetTransform(), {0.5f, 1.5f, 0});
        grenadeGun = &grenadeGunObject.GetGameObject().AddComponent<Gun>();
        grenadeGun->Settings = &AddGunKind("GrenadeGunKind", options.GrenadeGun);
        grenadeGun->FirePivot = &Child("Hand", grenadeGunObject, {0, 0, 0});

        shooting = &root.AddComponent<StickmanShooting>();
        shooting->Gun = mainGun;
        shooting->GunRotatePivot = &gunPivot;
        // Only this layer holds obstacles: the boss's parts and the bullets are not in the way.
        shooting->Raycaster.Layers = {"Water"};
        throwing = &root.AddComponent<StickmanGrenadeThrowing>();
        throwing->GrenadeGun = grenadeGun;
        collector = &root.AddComponent<StickmanPickupTrigger>();
        collector->Stickman = stickman;
        if (options.WithAnimation) {
            AddTestController();
            Engine::Transform& model = Child("Model", root.GetTransform(), {0, 0, 0});
            animator = &model.GetGameObject().AddComponent<Engine::Animator>();
            animator->Controller = "TestStickman";
            playerAnimation = &model.GetGameObject().AddComponent<HumanoidPlayerAnimation>();
            SetDescribedField(*playerAnimation, "throwDelay", options.ThrowDelay);
            if (options.WithThrowClip)
                SetDescribedField(*playerAnimation, "throwClip", std::string("TestThrow"));
            animation = &root.AddComponent<StickmanAnimation>();
        }
        if (options.WithMovement)
            movement = &root.AddComponent<StickmanMovement>();
        if (options.WithJoystick) {
            joystick = &world.CreateGameObject("Joystick").AddComponent<Core::VirtualJoystick>();
            controller = &root.AddComponent<StickmanJoystickController>();
            controller->Joystick = joystick;
        }

        root.SetActive(true);
        stickman->Respawn();
        return *stickman;
    }

    // The animator's "Shooting"; false without an animation.
    bool Shooting() const { return playerAnimation && playerAnimation->IsShooting(); }

    // Straight shots of 10 damage: no drop, fast enough to cross the arena in a few steps.
    const BulletSettings& ShotKind() {
        if (const BulletSettings* kind = assets.Settings<BulletSettings>("StickmanShot"))
            return *kind;
        return AddBulletKind("StickmanShot", R"("Damage": 10, "PhysicsData": {"StartSpeed": 40, "Gravity": 0})");
    }

    // A boss at the origin with its parts handler and health; parts are added with AddPart before
    // StartBoss().
    void BeginBossWithParts() {
        BeginBoss(AddBossKind("Kind"));
        handler = &AddToBoss<BossPartsHandler>();
        AddToBoss<BossHealth>();
    }
    FireableBossPart& AddLonePart(const std::string& name, Engine::Vector3 position, int maxHealth = 10,
                                  float size = 0.6f) {
        FireableBossPart& part = AddPart(name, position, maxHealth, size);
        part.WeakSettings.Enabled = false;
        return part;
    }
    void StartBoss() { FinishBoss().Respawn(); }

    // The angle between the muzzle's forward and the direction from the muzzle to `point`.
    float AimErrorTowards(Engine::Vector3 point) const {
        const Engine::Transform& muzzle = mainGun->FirePivot.Checked();
        return Engine::Math::Angle(muzzle.Forward(), point - muzzle.Position());
    }

    Engine::Transform& Child(const std::string& name, Engine::Transform& parent, Engine::Vector3 localPosition) {
        Engine::Transform& t = world.CreateGameObject(name, &parent).GetTransform();
        t.SetLocalPosition(localPosition);
        return t;
    }

    // One frame of the pointer: pressed, moved or released at a screen point.
    void Press(Engine::Vector2 p) { pointer.Down(p), Frames(1, Frame); }
    void Drag(Engine::Vector2 p) { pointer.Move(p), Frames(1, Frame); }
    void Release(Engine::Vector2 p) { pointer.Up(p), Frames(1, Frame); }

    std::unique_ptr<Engine::AnimationSystem> animationSystem;
    Engine::Testing::PointerScript pointer;
    StickmanMain* stickman = nullptr;
    BubleGun* mainGun = nullptr;
    Gun* grenadeGun = nullptr;
    StickmanShooting* shooting = nullptr;
    StickmanGrenadeThrowing* throwing = nullptr;
    StickmanPickupTrigger* collector = nullptr;
    Engine::Animator* animator = nullptr;
    HumanoidPlayerAnimation* playerAnimation = nullptr;
    StickmanAnimation* animation = nullptr;
    StickmanMovement* movement = nullptr;
    Core::VirtualJoystick* joystick = nullptr;
    StickmanJoystickController* controller = nullptr;
    BossPartsHandler* handler = nullptr;
};

} // namespace Tovarin::Quellbrand::Testing
