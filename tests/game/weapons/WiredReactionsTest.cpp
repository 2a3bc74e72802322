// Hit receivers and collectors whose reactions (sounds, effects, switches) are wired in an object
// template, as the shipped data wires them, and reached through the game's own calls.
#include "engine/render/ParticleSystem.h"
#include "game/audio/GameAudioEmitter.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletHitTrigger.h"
#include "game/weapons/LaserBeam.h"
#include "game/weapons/LaserHitTrigger.h"
#include "game/weapons/Pickup.h"
#include "game/weapons/Pickuper.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/audio/AudioTestScene.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// A receiver whose answer the test can switch. HitBy in the base asks OnHitBy, and a false answer
// means that the OnHit list doesn't run.
class Shield : public BulletHitTrigger {
public:
    bool Accepts = true;
    static void Describe(Engine::RecordBuilder<Shield>& t) {
        // Brings in the base's described fields. The template sets OnHit on a Shield, although
        // only Accepts is described here.
        t.Base<BulletHitTrigger>();
        t.Field("Accepts", &Shield::Accepts);
    }

protected:
    bool OnHitBy(Bullet&) override { return Accepts; }
};

class Mirror : public LaserHitTrigger {
public:
    static void Describe(Engine::RecordBuilder<Mirror>& t) { t.Base<LaserHitTrigger>(); }

protected:
    bool OnHitBy(LaserBeam&) override { return true; }
};

// Paths start at the root's name, and both copies share that name, so each copy must resolve them
// inside itself. The tests fetch children by index, so their order matters: 0 Sparks, 1 HitSound,
// 2 PickSound, 3 Glow. The Emit argument is the largest 32-bit int, against a pool of 12. Sparks
// doesn't play on awake and Glow starts inactive, so a change in either comes from a wired call.
constexpr const char* TargetTemplate = R"({"objects": [{"name": "Target", "components": [
    {"type": "Shield", "fields": {"OnHit": [
        {"target": "Target/Sparks", "component": "ParticleSystem", "operation": "Emit", "argument": 2147483647},
        {"target": "Target/HitSound", "component": "GameAudioEmitter", "operation": "Play"}]}},
    {"type": "Mirror", "fields": {"OnHit": [
        {"target": "Target/Glow", "component": "GameObject", "operation": "SetActive", "argument": true}]}},
    {"type": "Pickuper", "fields": {"OnPick": [
        {"target": "Target/PickSound", "component": "GameAudioEmitter", "operation": "Play"}]}}],
  "children": [
    {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {"PlayOnAwake": false, "MaxParticles": 12}}]},
    {"name": "HitSound", "components": [{"type": "GameAudioEmitter", "fields": {"Sound": "TestBeep"}}]},
    {"name": "PickSound", "components": [{"type": "GameAudioEmitter", "fields": {"Sound": "TestTrio"}}]},
    {"name": "Glow", "active": false}]}]})";

struct WiredReactionsTest : AudioWorld {
    void SetUp() override {
        // The template refers to both classes by these names, so they must be registered before it
        // is instantiated.
        Engine::TypeRegistry::Global().RegisterComponent<Shield>("Shield");
        Engine::TypeRegistry::Global().RegisterComponent<Mirror>("Mirror");
        AudioWorld::SetUp();
        ASSERT_TRUE(assets.AddTemplate("WiredTarget", TargetTemplate));
        ASSERT_TRUE(assets.AddTemplate("WiredShot", BulletTemplate()));
        // Captures the building of the two targets alone. An entry of whatever level fails the
        // check, and front() is evaluated only on failure, when the list has an entry.
        Engine::LogCapture log;
        // Opposite places on the x axis let a sound's position tell which copy played it.
        for (Vector3 at : {Vector3(3, 0, 0), Vector3(-3, 0, 0)})
            targets.push_back(
                world.Instantiate(assets.FindTemplate("WiredTarget"), at, Engine::Math::Identity()));
        EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().Message;
        shot = world.Instantiate(assets.FindTemplate("WiredShot"))->GetComponent<Bullet>();
        beam = &world.CreateGameObject("Beam").AddComponent<LaserBeam>();
        pickup = &world.CreateGameObject("Ammo").AddComponent<Pickup>();
    }

    Engine::ParticleSystem& Sparks(size_t i) {
        return *targets[i]->ChildObject(0).GetComponent<Engine::ParticleSystem>();
    }
    // Needs at least one active source, as back() on an empty list is undefined. The tests check
    // Playing() first.
    Vector3 LastSoundAt() const { return player->ActiveSources().back()->GetTransform().Position(); }

    std::vector<Engine::GameObject*> targets;
    Bullet* shot = nullptr;
    LaserBeam* beam = nullptr;
    Pickup* pickup = nullptr;
};

TEST_F(WiredReactionsTest, AnAcceptedBulletHitRunsItsCopysWiredCallsThenTheCodesListeners) {
    Shield& shield = *targets[0]->GetComponent<Shield>();
    std::vector<std::string> order;
    // This listener is added in code after the wired calls were loaded. It notes whether the beep
    // is already playing when it runs, which gives the order of the two.
    shield.OnHit.AddListener(Tovarin::Core::Listener<>::Function(this, &shield, [&] {
        order.push_back(Playing().size() == 1 ? "listener after the sound" : "listener before the sound");
    }));

    ASSERT_TRUE(shield.HitBy(*shot));
    EXPECT_EQ(Sparks(0).ParticleCount(), 12) << "a huge burst stops at the pool's size";
    EXPECT_EQ(Sparks(1).ParticleCount(), 0) << "the other copy's effect stays still";
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{beep});
    EXPECT_TRUE(Near(LastSoundAt(), Vector3(3, 0, 0)));
    EXPECT_EQ(order, std::vector<std::string>{"listener after the sound"});

    shield.Accepts = false;
    // Removes the 12 particles of the accepted hit, so that a count of 0 below can only mean that
    // nothing new was emitted.
    Sparks(0).Clear();
    EXPECT_FALSE(shield.HitBy(*shot));
    EXPECT_EQ(Sparks(0).ParticleCount(), 0) << "a refused hit did not happen";
    // Still the beep from the first hit: no frame has been stepped since, and the refused hit adds
    // none.
    EXPECT_EQ(Playing().size(), 1u);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(WiredReactionsTest, LaserHitsAndPickupsRunTheirOwnLists) {
    // Uses the second copy this time, so the checks on the first show that the call didn't cross
    // over.
    ASSERT_TRUE(targets[1]->GetComponent<Mirror>()->HitBy(*beam));
    EXPECT_TRUE(targets[1]->ChildObject(3).ActiveSelf());
    EXPECT_FALSE(targets[0]->ChildObject(3).ActiveSelf());
    EXPECT_TRUE(Playing().empty()) << "the laser list has no sound";

    ASSERT_TRUE(targets[1]->GetComponent<Pickuper>()->PickUp(*pickup));
    ASSERT_EQ(Playing(), std::vector<const GameAudio*>{trio});
    EXPECT_TRUE(Near(LastSoundAt(), Vector3(-3, 0, 0)));
}

TEST_F(WiredReactionsTest, AReactionWhoseObjectIsGoneIsSkipped) {
    world.Destroy(targets[0]->ChildObject(1)); // the hit sound
    // The step lets the destruction take effect before the hit.
    world.Step(Dt);
    ASSERT_TRUE(targets[0]->GetComponent<Shield>()->HitBy(*shot));
    // Emit stands before the lost Play in the list and still runs; Sparks is child 0, ahead of the
    // removed one.
    EXPECT_EQ(Sparks(0).ParticleCount(), 12);
    EXPECT_TRUE(Playing().empty());
}

} // namespace
