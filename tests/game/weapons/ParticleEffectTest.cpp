/*
 * Checks effects that remove themselves when their particles are done, and a variant that copies a
 * target's position and rotation until stopped. The helper builds a short burst effect with its
 * object off and validates it by hand before switching it on. Handles are used to see the
 * destruction, since they turn false once the object is gone.
 */
#include "game/weapons/ParticleEffect.h"

#include "game/weapons/FollowingParticleEffect.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class ParticleEffectTest : public WeaponsTestWorld {
protected:
    // A burst of short-lived particles that does not loop: over after 0.2 s.
    template <class E> E& Effect(bool autoDestroy) {
        Engine::GameObject& go = world.CreateGameObject("Effect");
        go.SetActive(false);
        auto& particles = go.AddComponent<Engine::ParticleSystem>();
        particles.Duration = 0.1f;
        particles.Looping = false;
        // The lifetime outlasts the 0.1 s of emission, so the burst at time 0 decides the end: 0.2
        // s and not 0.1.
        particles.StartLifetime = 0.2f;
        particles.RateOverTime = 0;
        particles.Bursts = {{0, 5}};
        E& effect = go.AddComponent<E>();
        effect.AutoDestroyOnFinish = autoDestroy;
        // Validation fills Particles from the system added above, so it has to come after that
        // component.
        effect.OnValidate();
        go.SetActive(true);
        return effect;
    }
};

TEST_F(ParticleEffectTest, AFinishedEffectDestroysItselfUnlessToldNotTo) {
    Engine::Handle<ParticleEffect> destroyed = &Effect<ParticleEffect>(true);
    Engine::Handle<ParticleEffect> kept = &Effect<ParticleEffect>(false);
    ASSERT_TRUE(destroyed->Particles) << "validation takes the object's own system";
    Frames(3);
    EXPECT_TRUE(destroyed);
    EXPECT_GT(destroyed->Particles->ParticleCount(), 0);
    Frames(30);
    EXPECT_FALSE(destroyed);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->Particles->IsAlive());
}

TEST_F(ParticleEffectTest, ATrailFollowsItsTargetUntilStoppedThenClearsAndGoes) {
    Engine::Transform& target = world.CreateGameObject("Bullet").GetTransform();
    FollowingParticleEffect& trail = Effect<FollowingParticleEffect>(true);
    // A looping system does not end by itself, so the destruction below can only follow from Stop.
    trail.Particles->Looping = true;
    trail.Follow(&target);
    Engine::Handle<FollowingParticleEffect> handle = &trail;

    target.SetPosition({1, 2, 3});
    target.SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_TRUE(Near(trail.GetTransform().Position(), Vector3(1, 2, 3)));
    EXPECT_TRUE(Near(trail.GetTransform().Forward(), Vector3(1, 0, 0), 1e-6f));

    trail.Stop();
    EXPECT_FALSE(trail.Target);
    EXPECT_EQ(trail.Particles->ParticleCount(), 0) << "the particles already emitted go at once";
    Frames(1);
    EXPECT_FALSE(handle);
}

} // namespace
