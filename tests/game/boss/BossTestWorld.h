// A world for the boss tests: bosses built by code from a settings asset given as JSON, weak parts
// as kinematic boxes hung under the boss, a player, shots of a given damage, an animation wrapper
// whose taunt lasts as long as the test says, and watchers that write signal raises into one log.
// Test code only.
#pragma once

#include "core/GameSignal.h"
#include "core/GameValue.h"
#include "core/Listener.h"
#include "engine/assets/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/random/Random.h"
#include "engine/render/Mesh.h"
#include "engine/time/Time.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossHealth.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/BossSettings.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/PhysicsResolver.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tovarin::Quellbrand::Testing {

using CallLog = std::vector<std::string>;

// An animation wrapper that writes its calls into `Calls` and taunts for TauntLength seconds of
// game time, with no animator. Its throw releases ReleaseDelay seconds after a throw starts, and its laser
// finish clip lasts FinishLength.
class ScriptedBossAnimation : public HumanoidBossAnimation {
public:
    CallLog* Calls = nullptr;
    float TauntLength = 0;
    int Taunts = 0;
    float ReleaseDelay = 0;
    float FinishLength = 0;
    std::vector<float> AttackDurations;
    bool Bombing = false;
    bool Lasering = false;

    // It stands in for the animator, so it looks for none.
    void Awake() override {}
    void SetAttackDuration(float duration) override { AttackDurations.push_back(duration); }
    float AttackDelay() const override { return ReleaseDelay; }
    bool IsBombarerAttacking() const override { return Bombing; }
    void SetIsBombarerAttacking(bool value) override { Bombing = value; }
    bool IsLaserAttacking() const override { return Lasering; }
    void SetIsLaserAttacking(bool value) override { Lasering = value; }
    float LaserFinishDuration() const override { return FinishLength; }

    void Taunt() override {
        ++Taunts;
        tauntEnd = Engine::Time::GameTimeAsDouble() + TauntLength;
        Note("Taunt");
    }
    void Hit() override { Note("Hit"); }
    void ZoneAttack() override { Note("ZoneAttack"); }
    void Death() override { Note("Death"); }
    void Victory() override { Note("Victory"); }
    bool IsTauntMode() const override { return Engine::Time::GameTimeAsDouble() < tauntEnd; }

private:
    void Note(const char* call) {
        if (Calls)
            Calls->push_back(call);
    }
    double tauntEnd = -1;
};

class BossTestWorld : public WeaponsTestWorld {
protected:
    BossTestWorld() { Engine::Random::InitState(11); }
    // Every object goes while the test's logs still exist: a boss or player destroyed alive dies,
    // and its observers and the signals write into them.
    void TearDown() override {
        std::vector<Engine::Handle<Engine::GameObject>> roots;
        for (Engine::Scene* scene : world.LoadedScenes())
            for (Engine::GameObject* root : scene->Roots)
                roots.emplace_back(root);
        for (auto& root : roots)
            if (Engine::GameObject* go = root.Get())
                world.DestroyImmediate(*go);
        for (auto& remove : removals)
            remove();
        removals.clear();
    }
    ~BossTestWorld() override {
        SignalBus::CurrentBoss.SetValue(nullptr);
        SignalBus::Player.SetValue(nullptr);
        SignalBus::BossHealthCurrent.SetValue(0);
        SignalBus::BossHealthMax.SetValue(0);
    }

    // A boss kind named `name` with the given BossData members (JSON object body, may be empty).
    const BossSettings& AddBossKind(const std::string& name, const std::string& data = "") {
        EXPECT_TRUE(
            assets.AddSettings(name, R"({"type": "BossSettings", "fields": {"Data": {)" + data + "}}}"));
        const BossSettings* kind = assets.Settings<BossSettings>(name);
        EXPECT_NE(kind, nullptr);
        return *kind;
    }

    // Starts building a boss: an inactive root with BossMain set to `kind`, and a Body child that
    // parts go under. Nothing is created until FinishBoss().
    BossMain& BeginBoss(const BossSettings& kind) {
        bossRoot = &world.CreateGameObject("Boss");
        bossRoot->SetActive(false);
        boss = &bossRoot->AddComponent<BossMain>();
        const Engine::FieldInfo* field = Engine::RecordOf<BossMain>().Find("settings");
        EXPECT_NE(field, nullptr);
        field->Type->AssignAsset(field->Access(boss), &kind);
        body = &world.CreateGameObject("Body", &bossRoot->GetTransform()).GetTransform();
        return *boss;
    }
    template <class T> T& AddToBoss() { return bossRoot->AddComponent<T>(); }

    // A weak part at a world position: a kinematic box of `size` with its resolver and a cube mesh.
    FireableBossPart& AddPart(const std::string& name, Engine::Vector3 position, int maxHealth = 100,
                              float size = 0.2f, Engine::Transform* parent = nullptr) {
        Engine::GameObject& go = world.CreateGameObject(name, parent ? parent : body);
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetLocalScale(Engine::Vector3(size));
        auto& rigidbody = go.AddComponent<Engine::Rigidbody>();
        rigidbody.IsKinematic = true;
        rigidbody.UseGravity = false;
        go.AddComponent<Engine::BoxCollider>();
        go.AddComponent<PhysicsResolver>();
        go.AddComponent<Engine::MeshFilter>().Primitive = Engine::PrimitiveType::Cube;
        FireableBossPart& part = go.AddComponent<FireableBossPart>();
        part.MaxHealth = maxHealth;
        parts[name] = &part;
        return part;
    }

    BossMain& FinishBoss() {
        bossRoot->SetActive(true);
        return *boss;
    }

    StickmanMain& AddPlayer(Engine::Vector3 position) {
        Engine::GameObject& go = world.CreateGameObject("Player");
        go.GetTransform().SetPosition(position);
        StickmanMain& stickman = go.AddComponent<StickmanMain>();
        stickman.Respawn();
        return stickman;
    }

    // A bullet carrying `damage`, never launched: enough for a direct HitBy.
    Bullet& Shot(int damage) {
        const std::string name = "Damage" + std::to_string(damage);
        if (!assets.Settings<BulletSettings>(name))
            AddBulletKind(name, R"("Damage": )" + std::to_string(damage));
        const BulletSettings* kind = assets.Settings<BulletSettings>(name);
        Bullet* bullet = world.Instantiate(kind->Prefab, Engine::Vector3(0, -100, 0),
                                           Engine::Quaternion(1, 0, 0, 0), spawnParent);
        EXPECT_NE(bullet, nullptr);
        bullet->Data = &kind->Data;
        return *bullet;
    }
    // The part takes a shot the way a bullet delivers it. True when the hit counted.
    bool HitPart(const std::string& name, int damage) {
        return static_cast<BulletHitTrigger&>(*parts.at(name)).HitBy(Shot(damage));
    }

    // Writes `entry` into `log` at every raise, until the test ends.
    template <class... A> void Watch(Core::GameSignal<A...>& signal, CallLog& log, std::string entry) {
        auto listener =
            Core::Listener<A...>::Function(this, &signal, [&log, entry](A...) { log.push_back(entry); });
        signal.AddListener(listener);
        removals.push_back([&signal, listener] { signal.RemoveListener(listener); });
    }
    template <class T> void Record(Core::GameValue<T>& value, std::vector<T>& out) {
        auto listener = Core::Listener<T>::Function(this, &value, [&out](T v) { out.push_back(v); });
        value.AddListener(listener);
        removals.push_back([&value, listener] { value.RemoveListener(listener); });
    }
    // Writes "name@time" into `log` whenever the handler reports a part that came off.
    void RecordDetaches(BossPartsHandler& handler, CallLog& log) {
        auto listener =
            Core::Listener<FireableBossPart*>::Function(this, &handler, [&log](FireableBossPart* part) {
                log.push_back(part->Name() + "@" + std::to_string(Engine::Time::GameTime()));
            });
        handler.OnPartDetach.AddListener(listener);
    }

    // Frames of `deltaTime` until one that starts at or after `time` has run.
    void RunUntil(double time, float deltaTime = 1.0f / 16.0f) {
        while (world.GetClock().FrameCount < 0 || world.GetClock().Now < time - 1e-9)
            world.Step(deltaTime);
    }

    Engine::GameObject* bossRoot = nullptr;
    Engine::Transform* body = nullptr;
    BossMain* boss = nullptr;
    std::map<std::string, FireableBossPart*> parts;
    std::vector<std::function<void()>> removals;
};

} // namespace Tovarin::Quellbrand::Testing
