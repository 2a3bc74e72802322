/*
 * Checks the effects that accompany a bullet: a flash and a trail from launch on, and an impact
 * when it ends on something. Effect and bullet templates are written as JSON text, so each test
 * chooses which effects the bullet names. The flash and the impact hang under the fight scene's
 * SpawnParent and not under the bullet, which lets them outlive it. The trail follows the bullet
 * as its target, and the bullet's death stops it.
 */
#include "game/weapons/BulletVFX.h"

#include "engine/physics/SphereCollider.h"
#include "game/flow/FightScene.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

// Builds a one-object template with a particle system and the given effect class, whose Particles
// field refers to that object by its id. Without looping, the particles last at most 0.1 s of
// emission plus 0.2 s of life, short enough for an effect to end within a test.
std::string EffectTemplate(const std::string& effectClass, bool looping) {
    return R"({"objects": [{"name": "Effect", "id": 1, "components": [
        {"type": "ParticleSystem", "fields": {"Duration": 0.1, "Looping": )" +
           std::string(looping ? "true" : "false") + R"(, "StartLifetime": 0.2, "RateOverTime": 20}},
        {"type": ")" +
           effectClass + R"(", "fields": {"Particles": 1}}]}]})";
}

// The fixture's bullet with a BulletVFX naming the given templates (empty: none).
std::string BulletWithEffects(const std::string& launch, const std::string& trace,
                              const std::string& impact) {
    // Writes one JSON field: "Flash" becomes a quoted template name, and empty text becomes null,
    // which means no effect.
    auto field = [](const char* name, const std::string& value) {
        std::string text = "\"";
        text += name;
        text += "\": ";
        text += value.empty() ? std::string("null") : "\"" + value + "\"";
        return text;
    };
    // All references point to id 1, because the body, the collider, the informer and the bullet
    // sit on the same object.
    return R"({"objects": [{"name": "Shot", "id": 1, "components": [
        {"type": "Rigidbody"},
        {"type": "SphereCollider", "fields": {"IsTrigger": true, "Radius": 0.1}},
        {"type": "TriggerInformer"},
        {"type": "Bullet", "fields": {"RigBody": 1, "Trigger": 1}},
        {"type": "BulletVFX", "fields": {)" +
           field("LaunchPrefab", launch) + ", " + field("TracePrefab", trace) + ", " +
           field("DestroyPrefab", impact) + "}}]}]}";
}

class BulletVFXTest : public WeaponsTestWorld {
protected:
    BulletVFXTest() {
        EnablePhysics();
        EXPECT_TRUE(assets.AddTemplate("Flash", EffectTemplate("ParticleEffect", false)));
        EXPECT_TRUE(assets.AddTemplate("Trail", EffectTemplate("FollowingParticleEffect", true)));
        EXPECT_TRUE(assets.AddTemplate("Impact", EffectTemplate("ParticleEffect", false)));
        Engine::GameObject& arena = world.CreateGameObject("Arena");
        // The scene stays inactive until its SpawnParent is set, so that it is complete when it
        // becomes active.
        arena.SetActive(false);
        effectsParent = &world.CreateGameObject("Effects", &arena.GetTransform()).GetTransform();
        arena.AddComponent<FightScene>().SpawnParent = effectsParent;
        arena.SetActive(true);
    }

    Bullet& Launch(const BulletSettings& kind) {
        // With no rotation the bullet flies along +z, the line on which the impact test places its
        // target.
        Bullet* bullet = world.Instantiate(kind.Prefab, Vector3(0), Engine::Math::Identity(), spawnParent);
        EXPECT_NE(bullet, nullptr);
        bullet->Launch(&kind.Data);
        return *bullet;
    }
    // A plain collider without a hit trigger. The bullet ends on it all the same, which is all
    // that an impact needs.
    void Target(Vector3 at) {
        Engine::GameObject& wall = world.CreateGameObject("Wall");
        wall.GetTransform().SetPosition(at);
        wall.AddComponent<Engine::SphereCollider>().Radius = 0.3f;
    }

    Engine::Transform* effectsParent = nullptr;
};

TEST_F(BulletVFXTest, ATimedOutBulletShowsNoImpactButItsTrailStillStops) {
    const BulletSettings& kind =
        AddBulletKind("Shot", R"("AutoDestoryTimer": 0.1, "PhysicsData": {"Gravity": 0})",
                      BulletWithEffects("Flash", "Trail", "Impact"));
    Bullet& bullet = Launch(kind);
    BulletVFX& vfx = *bullet.GetComponent<BulletVFX>();
    ASSERT_NE(vfx.LaunchEffect(), nullptr);
    ASSERT_NE(vfx.TraceEffect(), nullptr);
    EXPECT_EQ(vfx.LaunchEffect()->GetTransform().Parent(), effectsParent);
    EXPECT_EQ(vfx.TraceEffect()->Target.Get(), &bullet.GetTransform());
    // Handles and not pointers, because both effects destroy themselves during the test and a
    // handle then turns empty.
    Engine::Handle<FollowingParticleEffect> trail = vfx.TraceEffect();
    Engine::Handle<ParticleEffect> flash = vfx.LaunchEffect();

    FixedFrames(3);
    EXPECT_TRUE(Near(trail->GetTransform().Position(), bullet.GetTransform().Position()));

    bool trailStopped = false;
    // Looks at the trail inside the death event, since it removes itself soon afterwards. By now
    // it must have let go of its target and cleared its particles.
    bullet.OnDead.AddListener(Tovarin::Core::Listener<>::Function(this, &bullet, [&] {
        trailStopped = !trail->Target && trail->Particles->ParticleCount() == 0;
        EXPECT_EQ(vfx.DesroyEffect(), nullptr) << "no contact, no impact";
    }));
    FixedFrames(10);
    EXPECT_TRUE(trailStopped);
    EXPECT_FALSE(trail) << "the stopped trail removed itself";
    // The flash needs up to 0.3 s to end, longer than the bullet lives, so it gets further frames
    // after the bullet's death.
    FixedFrames(20);
    EXPECT_FALSE(flash) << "the launch flash ended on its own";
}

TEST_F(BulletVFXTest, AHitShowsTheImpactWhereTheBulletEndedAndEmptyTemplatesAreSkipped) {
    const BulletSettings& kind =
        AddBulletKind("Shot", R"("PhysicsData": {"Gravity": 0})", BulletWithEffects("", "", "Impact"));
    Target({0, 0, 2});
    Bullet& bullet = Launch(kind);
    BulletVFX& vfx = *bullet.GetComponent<BulletVFX>();
    EXPECT_EQ(vfx.LaunchEffect(), nullptr);
    EXPECT_EQ(vfx.TraceEffect(), nullptr);
    // Skipped templates leave no empty objects behind either.
    EXPECT_EQ(effectsParent->ChildCount(), 0u);

    Vector3 endedAt(0);
    Engine::Handle<ParticleEffect> impact;
    // The end position can only be read while the bullet exists, and the impact must already have
    // been created when this listener runs.
    bullet.OnDead.AddListener(Tovarin::Core::Listener<>::Function(this, &bullet, [&] {
        endedAt = bullet.GetTransform().Position();
        impact = vfx.DesroyEffect();
    }));
    // Stops in the frame in which the impact appears, before the short effect can end and empty
    // the handle.
    for (int i = 0; i < 100 && !impact; ++i)
        FixedFrames(1);
    ASSERT_TRUE(impact);
    EXPECT_TRUE(Near(impact->GetTransform().Position(), endedAt));
    EXPECT_EQ(impact->GetTransform().Parent(), effectsParent);
}

} // namespace
