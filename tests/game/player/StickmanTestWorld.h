// A world for the tests of the stickman's shooting, grenade throw and pickups: a stickman built by
// code with its main gun on a turning pivot, its grenade gun, its pickup collector, and scripted
// stand-ins for its animation and movement observers that write what they are asked into a log;
// bosses and their weak parts come from the boss tests' world. Test code only.
#pragma once

#include "core/ActorObserver.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/player/StickmanGrenadeThrowing.h"
#include "game/player/StickmanHooks.h"
#include "game/player/StickmanMain.h"
#include "game/player/StickmanPickupTrigger.h"
#include "game/player/StickmanShooting.h"
#include "game/weapons/BubleGun.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSettings.h"
#include "tests/game/boss/BossTestWorld.h"

#include <string>

namespace Tovarin::Quellbrand::Testing {

// The stickman's animation as the shooting and the throw see it: every call is written into
// `Calls` with the game time, and the current flag and layer weight can be read back.
class ScriptedStickmanAnimation : public Core::ActorObserver<StickmanMain>, public StickmanAnimationHooks {
public:
    CallLog* Calls = nullptr;
    float Delay = 0.25f;
    float Duration = 0.5f;
    bool IsShooting = false;
    float TopLayerWeight = 0;

    void SetIsShooting(bool value) override {
        if (value != IsShooting)
            Note(value ? "Shooting on" : "Shooting off");
        IsShooting = value;
    }
    void SetTopLayerWeight(float value) override {
        TopLayerWeight = value;
        Note("Layer " + std::to_string(static_cast<int>(value)));
    }
    void Throw(bool rigth) override { Note(rigth ? "ThrowRight" : "ThrowLeft"); }
    float ThrowDelay() const override { return Delay; }
    float ThrowDuration() const override { return Duration; }

    void Note(const std::string& call) {
        if (Calls)
            Calls->push_back(call + "@" + std::to_string(Engine::Time::GameTime()));
    }
};

class ScriptedStickmanMovement : public Core::ActorObserver<StickmanMain>, public StickmanMoveHooks {
public:
    Engine::Vector2 MoveVector{0.0f};
    Engine::Vector2 LastMoveVectorXZ() const override { return MoveVector; }
};

struct StickmanOptions {
    Engine::Vector3 Position{0, 0, -8};
    // JSON bodies of the main and grenade guns' GunData.
    std::string MainGun = R"("Cooldown": 0.25, "BulletsAmount": 10, "InfiniteAmmo": true)";
    std::string GrenadeGun = R"("Cooldown": 0, "BulletsAmount": 1, "InfiniteAmmo": true)";
    bool WithAnimation = true;
    bool WithMovement = false;
};

class StickmanTestWorld : public BossTestWorld {
protected:
    static constexpr float Frame = 1.0f / 16.0f;

    const GunSettings& AddGunKind(const std::string& name, const std::string& data) {
        EXPECT_TRUE(
            assets.AddSettings(name, R"({"type": "GunSettings", "fields": {"Data": {)" + data + "}}}"));
        return *assets.Settings<GunSettings>(name);
    }

    // Stickman / GunPivot / MainGun / Muzzle, and Stickman / GrenadeGun / Hand. The muzzle is a
    // unit ahead of the pivot, and everything faces +Z, towards a boss at the origin.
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
            animation = &root.AddComponent<ScriptedStickmanAnimation>();
            animation->Calls = &animationCalls;
        }
        if (options.WithMovement)
            movement = &root.AddComponent<ScriptedStickmanMovement>();

        root.SetActive(true);
        stickman->Respawn();
        return *stickman;
    }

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

    StickmanMain* stickman = nullptr;
    BubleGun* mainGun = nullptr;
    Gun* grenadeGun = nullptr;
    StickmanShooting* shooting = nullptr;
    StickmanGrenadeThrowing* throwing = nullptr;
    StickmanPickupTrigger* collector = nullptr;
    ScriptedStickmanAnimation* animation = nullptr;
    ScriptedStickmanMovement* movement = nullptr;
    BossPartsHandler* handler = nullptr;
    CallLog animationCalls;
};

} // namespace Tovarin::Quellbrand::Testing
