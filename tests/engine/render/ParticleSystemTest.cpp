/*
 * Drives particle systems through hand-picked time steps and reads back their particles, counts
 * and state flags. Most tests take a system that stays silent until told otherwise, set the fields
 * under test, start it with Play or Emit, and move it on with Simulate. A few let the fixture's
 * world run the frames instead, to cover activation, templates and the shared random generator.
 * Expected numbers are worked out from the step length, so a change to a step size or a default
 * lifetime changes the counts as well.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/EngineTypes.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/support/Probe.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Testing;

namespace {

// Steps of 1/8 s are exact in binary, so emission counts come out exact.
constexpr float Eighth = 0.125f;

// Builds on the world fixture, so the systems made here are components of real game objects and
// can be nested through their transforms.
class ParticleSystemTest : public WorldFixture {
protected:
    // A system that does not play by itself, with everything but the rate turned off.
    ParticleSystem& System(std::string name = "Effect", Transform* parent = nullptr) {
        // The object is inactive while the component is added and configured. On an active object
        // a new system with default settings emits at once, as PlayOnAwakeRunsInTheWorldsFrames
        // shows, before PlayOnAwake could be turned off here.
        GameObject& go = world.CreateGameObject(std::move(name), parent);
        go.SetActive(false);
        ParticleSystem& ps = go.AddComponent<ParticleSystem>();
        ps.PlayOnAwake = false;
        // With automatic seeding off, systems made here draw from RandomSeed, which lets tests
        // compare two of them particle by particle.
        ps.UseAutoRandomSeed = false;
        ps.RateOverTime = 0;
        // Longer than the time these tests simulate, so a count falls only where a test sets its
        // own lifetime or clears the system.
        ps.StartLifetime = 100;
        go.SetActive(true);
        return ps;
    }
    // Moves the system on by whole eighths of a second: 4 steps make half a second and 8 steps a
    // full one.
    static void Advance(ParticleSystem& ps, int steps) {
        for (int i = 0; i < steps; ++i)
            ps.Simulate(Eighth);
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateOverTime) {
    ParticleSystem& ps = System();
    // 4 a second times 1/8 s is half a particle a step. The half must carry over: the sum is 0.5,
    // 1, 1.5, 2, 2.5, 3 after the six steps, and its whole part is the expected count.
    ps.RateOverTime = 4; // one every other step
    ps.Play();
    std::vector<int> counts;
    for (int i = 0; i < 6; ++i) {
        ps.Simulate(Eighth);
        counts.push_back(ps.ParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAtTheirTime) {
    ParticleSystem& ps = System();
    ps.Duration = 1;
    // The fourth step ends exactly at 0.5 s and still reads 5, so a burst belongs to the step that
    // begins at its time, not the one that ends there. The fifth step adds 3 for 8, and the ninth
    // starts the second cycle at 1 s and adds 5 for 13.
    ps.Bursts = {{0, 5}, {0.5f, 3}, {1.5f, 100}};
    ps.Play();
    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        ps.Simulate(Eighth);
        counts.push_back(ps.ParticleCount());
    }
    // A burst beyond the duration never fires; a looping system fires the others every cycle.
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 5, 5, 8, 8, 8, 8, 13, 13}));
}

TEST_F(ParticleSystemTest, StartDelayPostponesEmission) {
    ParticleSystem& ps = System();
    // The delay uses up two steps, so the burst at time 0 of the system's own clock falls at 0.25
    // s and shows in the third step. Until then the system holds no particles but must still count
    // as alive, or an owner waiting for its end would drop it too early.
    ps.StartDelay = 0.25f;
    ps.Bursts = {{0, 2}};
    ps.Play();
    ps.Simulate(Eighth);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsAlive()) << "waiting for its delay";
    ps.Simulate(Eighth);
    ps.Simulate(Eighth);
    EXPECT_EQ(ps.ParticleCount(), 2);
}

TEST_F(ParticleSystemTest, AOneShotSystemEndsWhenItsLastParticleDies) {
    ParticleSystem& ps = System();
    ps.Looping = false;
    ps.Duration = 0.5f;
    ps.StartLifetime = 1;
    ps.Bursts = {{0, 4}};
    ps.Play();
    // Four steps reach the 0.5 s duration: emission is over, but the four particles are at half
    // their life and keep the system alive and playing.
    Advance(ps, 4);
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsAlive());
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.ParticleCount(), 4);
    // Four more steps bring the age to exactly the lifetime of 1 s, which already counts as dead.
    Advance(ps, 4);
    EXPECT_EQ(ps.ParticleCount(), 0) << "born at 0 s, dead at 1 s";
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsStopped());
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearsOnlyWhenAsked) {
    ParticleSystem& ps = System();
    // One particle a step, so two steps give two particles.
    ps.RateOverTime = 8;
    ps.StartLifetime = 0.5f;
    ps.Play();
    Advance(ps, 2);
    ps.Stop();
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_EQ(ps.ParticleCount(), 2);
    EXPECT_TRUE(ps.IsAlive()) << "its particles live on";
    // Half a second is the whole lifetime, so both particles are gone whatever moment of their
    // step they were born in.
    Advance(ps, 4);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    Advance(ps, 2);
    // The second run repeats the first up to the stop, so the empty pool comes from the clearing
    // behaviour and not from age.
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, PlayRestartsOnlyASystemThatIsNotEmitting) {
    ParticleSystem& ps = System();
    ps.Duration = 1;
    ps.Bursts = {{0, 1}};
    ps.Play();
    Advance(ps, 3);
    // A second Play while emitting must change nothing: the clock stays at 3 x 0.125 = 0.375 s and
    // the burst does not fire again.
    ps.Play();
    EXPECT_FLOAT_EQ(ps.PlaybackTime(), 3 * Eighth) << "already playing";
    // Stopping first makes the next Play start over at time 0. The existing particle survives the
    // restart, so the repeated burst brings the count to 2.
    ps.Stop();
    ps.Play();
    EXPECT_FLOAT_EQ(ps.PlaybackTime(), 0);
    ps.Simulate(Eighth);
    EXPECT_EQ(ps.ParticleCount(), 2) << "the burst again, the first particle still alive";
}

TEST_F(ParticleSystemTest, ThePoolNeverGrowsPastMaxParticles) {
    ParticleSystem& ps = System();
    ps.MaxParticles = 10;
    ps.Bursts = {{0, 25}};
    ps.Play();
    // Read before the first particle exists, so a reallocation by the burst or by Emit would show
    // as a different capacity.
    const size_t capacity = ps.Particles().capacity();
    // The burst asks for 25 and gets 10; the rest is dropped, and a later Emit into the full pool
    // adds nothing.
    ps.Simulate(Eighth);
    EXPECT_EQ(ps.ParticleCount(), 10);
    ps.Emit(3);
    EXPECT_EQ(ps.ParticleCount(), 10);
    EXPECT_EQ(ps.Particles().capacity(), capacity) << "the pool was allocated once";
}

TEST_F(ParticleSystemTest, APoolMadeLargerAfterwardsKeepsTheParticlesItHeld) {
    ParticleSystem& ps = System();
    const int first = ps.MaxParticles; // the pool taken on creation
    ps.MaxParticles = first + 500;
    // Size and speed are set to the index, which marks each particle so that a lost, repeated or
    // reordered one shows up after the pool has grown. The last ten rounds ask for more than the
    // limit and must add nothing.
    for (int i = 0; i < ps.MaxParticles + 10; ++i) {
        ps.StartSize = static_cast<float>(i);
        ps.StartSpeed = static_cast<float>(i);
        ps.Emit(1);
        // Runs once, when the original pool is exactly full. Particles below this index are then
        // 1/8 s old and later ones have age 0, which tells whether ages were carried over into the
        // larger pool.
        if (i == first - 1)
            ps.Simulate(Eighth); // the older ones have moved when the pool grows
    }
    ASSERT_EQ(ps.ParticleCount(), first + 500);
    const std::vector<Particle>& all = ps.Particles();
    EXPECT_GE(all.capacity(), all.size());
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        const Particle& p = all[static_cast<size_t>(i)];
        ASSERT_EQ(p.StartSize, static_cast<float>(i)) << i;
        ASSERT_EQ(p.Age, i < first ? Eighth : 0.0f) << i;
        // The speed is checked through the velocity's length because the heading depends on the
        // shape and the random draws.
        ASSERT_NEAR(Math::Magnitude(p.Velocity), static_cast<float>(i), 1e-3f) << i;
    }
}

TEST_F(ParticleSystemTest, ChildSystemsFollowPlayStopAndCountForIsAlive) {
    ParticleSystem& parent = System("Parent");
    ParticleSystem& child = System("Child", &parent.GetTransform());
    ParticleSystem& grandchild = System("Grandchild", &child.GetTransform());
    // Play must pass down two levels, from the parent through the child to the grandchild.
    parent.Play();
    EXPECT_TRUE(child.IsEmitting());
    EXPECT_TRUE(grandchild.IsEmitting());
    parent.Stop();
    // Emit works on a stopped system too. The particle sits two levels below the parent, so the
    // answer of IsAlive depends on whether it looks at the children.
    grandchild.Emit(1);
    EXPECT_FALSE(parent.IsAlive(false));
    EXPECT_TRUE(parent.IsAlive(true)) << "a grandchild still holds a particle";
    // Clear reaches the descendants as well, or the grandchild's particle would keep the parent
    // alive in the next check.
    parent.Clear();
    EXPECT_FALSE(parent.IsAlive(true));
    // Passing false starts the parent alone; the child stays as the earlier Stop left it.
    parent.Play(false);
    EXPECT_FALSE(child.IsEmitting());
}

TEST_F(ParticleSystemTest, SizeAndColourChangeOverLifeFromTheirStartValues) {
    ParticleSystem& ps = System();
    ps.StartLifetime = 1;
    ps.StartSize = 2;
    // Green starts at 0.5 while the over-life green stays 1, so a result that replaced the start
    // colour instead of multiplying it would read 1.
    ps.StartColor = Color(1, 0.5f, 1, 1);
    ps.SizeOverLifetime = true;
    ps.SizeAtStart = 1;
    ps.SizeAtEnd = 0;
    ps.ColorOverLifetime = true;
    ps.ColorAtStart = Color(1, 1, 1, 1);
    ps.ColorAtEnd = Color(0, 1, 0, 0);
    ps.Emit(1);
    EXPECT_FLOAT_EQ(ps.Particles()[0].Size, 2);
    // Half of the 1 s life. Size is 2 x 0.5 = 1, red is 1 x 0.5, green is 0.5 x 1 and alpha is 1 x
    // 0.5.
    Advance(ps, 4);
    const Particle& p = ps.Particles()[0];
    EXPECT_FLOAT_EQ(p.Size, 1);
    EXPECT_FLOAT_EQ(p.Color.r, 0.5f);
    EXPECT_FLOAT_EQ(p.Color.g, 0.5f);
    EXPECT_FLOAT_EQ(p.Color.a, 0.5f);
}

// Size and colour show the over-lifetime settings each particle last aged with: a change shows on
// the particles that age after it, not on those read before.
TEST_F(ParticleSystemTest, SizeAndColourFollowTheSettingsInForceWhenTheParticleAged) {
    // One settings change and the values it should give. The lambdas capture nothing, so they
    // convert to the plain function pointer.
    struct Case {
        const char* change;
        void (*apply)(ParticleSystem&);
        float bornSize, bornAlpha; // of a particle emitted after the change
        float size, alpha;         // of the first one at half its life, aged after the change
    };
    // Before the change, the first particle at half its life has size 2 x 0.5 = 1 and alpha 0.5.
    // With SizeAtEnd at 1 the factor is 1 from start to end, so its size becomes 2 while alpha
    // stays 0.5. The last row starts and ends at 0, so the old and the new particle both read 0.
    const Case cases[] = {
        {"SizeAtEnd", [](ParticleSystem& s) { s.SizeAtEnd = 1; }, 2, 1, 2, 0.5f},
        {"SizeOverLifetime", [](ParticleSystem& s) { s.SizeOverLifetime = false; }, 2, 1, 2, 0.5f},
        {"ColorAtEnd", [](ParticleSystem& s) { s.ColorAtEnd = Color(1, 1, 1, 1); }, 2, 1, 1, 1},
        {"ColorOverLifetime", [](ParticleSystem& s) { s.ColorOverLifetime = false; }, 2, 1, 1, 1},
        {"SizeAtStart and ColorAtStart",
         [](ParticleSystem& s) {
             s.SizeAtStart = 0;
             s.ColorAtStart = Color(1, 1, 1, 0);
         },
         0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ParticleSystem& ps = System(c.change);
        ps.StartLifetime = 1;
        ps.StartSize = 2;
        ps.SizeOverLifetime = true;
        ps.SizeAtStart = 1;
        ps.SizeAtEnd = 0;
        ps.ColorOverLifetime = true;
        ps.ColorAtStart = Color(1, 1, 1, 1);
        ps.ColorAtEnd = Color(1, 1, 1, 0);
        ps.Emit(1);
        Advance(ps, 4); // half its life
        EXPECT_FLOAT_EQ(ps.Particles()[0].Size, 1);
        // The reads that follow must not change, so size and colour cannot be worked out from the
        // current settings at the moment of reading.
        c.apply(ps);
        EXPECT_FLOAT_EQ(ps.Particles()[0].Size, 1) << "changed after it aged: read as it was";
        EXPECT_FLOAT_EQ(ps.Particles()[0].Color.a, 0.5f);
        // The new particle takes the new settings at age 0, while the older one beside it keeps
        // its last values.
        ps.Emit(1);
        ASSERT_EQ(ps.ParticleCount(), 2);
        EXPECT_FLOAT_EQ(ps.Particles()[0].Size, 1) << "an emission ages only the new particle";
        EXPECT_FLOAT_EQ(ps.Particles()[0].Color.a, 0.5f);
        EXPECT_FLOAT_EQ(ps.Particles()[1].Size, c.bornSize);
        EXPECT_FLOAT_EQ(ps.Particles()[1].Color.a, c.bornAlpha);
        ps.Simulate(0);
        EXPECT_FLOAT_EQ(ps.Particles()[0].Size, 1) << "a step of no time ages nothing";
        // Just enough time to age the particle once more. It moves the life fraction far less than
        // the 1e-5 tolerance, so the expected values are still those of half a life.
        ps.Simulate(1e-7f);
        EXPECT_NEAR(ps.Particles()[0].Size, c.size, 1e-5f) << "aged under the new settings";
        EXPECT_NEAR(ps.Particles()[0].Color.a, c.alpha, 1e-5f);
    }
}

// A system with nothing alive and nothing to emit skips its steps; particles it makes later, by
// Emit or by playing again, still show the settings in force when they are read.
TEST_F(ParticleSystemTest, SettingsChangedWhileASystemIdlesReachItsNextParticles) {
    // The new particles come once straight from Emit and once from a burst after Play, since both
    // must pick up settings changed during the idle time.
    for (const bool byPlaying : {false, true}) {
        SCOPED_TRACE(byPlaying ? "played again" : "Emit");
        ParticleSystem& ps = System();
        ps.StartLifetime = 1;
        ps.SizeOverLifetime = true;
        ps.SizeAtStart = 1;
        ps.SizeAtEnd = 0;
        ps.Emit(1);
        // Eight steps are the full 1 s life, which leaves the system with no particles and not
        // playing.
        Advance(ps, 8); // it dies
        ASSERT_EQ(ps.ParticleCount(), 0);
        ASSERT_FALSE(ps.IsPlaying());
        // Idle steps lie on both sides of the change, so a skipped step can neither hold on to the
        // old settings nor lose the new ones.
        Advance(ps, 2);
        ps.SizeAtStart = 3;
        ps.ColorOverLifetime = true;
        ps.ColorAtStart = Color(1, 1, 1, 0.5f);
        Advance(ps, 2);
        if (byPlaying) {
            ps.Bursts = {{0, 1}};
            ps.Looping = false;
            ps.Play();
            // The burst at time 0 needs a step longer than zero to fire; this one is so short that
            // the particle still shows its starting size and alpha.
            ps.Simulate(1e-7f);
        } else {
            ps.Emit(1);
        }
        ASSERT_EQ(ps.ParticleCount(), 1);
        EXPECT_NEAR(ps.Particles()[0].Size, 3, 1e-5f);
        EXPECT_NEAR(ps.Particles()[0].Color.a, 0.5f, 1e-5f);
        // At half the life the size factor is halfway from 3 to 0, which is 1.5.
        Advance(ps, 4);
        EXPECT_NEAR(ps.Particles()[0].Size, 1.5f, 1e-5f) << "half its life";
    }
}

TEST_F(ParticleSystemTest, WhatAParticleWasBornWithStaysWithItWhenOthersDie) {
    ParticleSystem& ps = System();
    ps.StartLifetime = 1;
    // With no radius and no angle the cone sends particles from the origin straight along z, so
    // the z velocity equals the start speed and tells the particles apart.
    ps.Shape = ParticleSystemShapeType::Cone;
    ps.ShapeRadius = 0;
    ps.ShapeAngle = 0;
    for (int i = 1; i <= 3; ++i) {
        ps.StartSize = static_cast<float>(i);
        ps.StartColor = Color(1, 1, 1, 0.25f * static_cast<float>(i));
        ps.StartSpeed = static_cast<float>(i);
        ps.Emit(1);
        // Only the first particle gets a head start of 0.5 s; the other two are born after it.
        if (i == 1)
            Advance(ps, 4);
    }
    // The first particle reaches 1 s and dies while the others reach 0.5 s. Removal fills the gap
    // with the last one, turning 1, 2, 3 into 3, 2, and size, colour and speed must all move
    // together.
    ps.Simulate(0.5f); // the first one's life is over
    ASSERT_EQ(ps.ParticleCount(), 2);
    std::vector<float> sizes, alphas, speeds;
    for (const Particle& p : ps.Particles()) {
        sizes.push_back(p.Size);
        alphas.push_back(p.Color.a);
        speeds.push_back(p.Velocity.z);
        EXPECT_FLOAT_EQ(p.Age, 0.5f);
        EXPECT_FLOAT_EQ(p.Position.z, p.Velocity.z * 0.5f);
    }
    EXPECT_EQ(sizes, (std::vector<float>{3, 2})) << "the last one moved into the first one's place";
    EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f}));
    EXPECT_EQ(speeds, (std::vector<float>{3, 2}));
}

TEST_F(ParticleSystemTest, ParticlesFlyAtTheirStartSpeedInTheSimulationSpace) {
    ParticleSystem& ps = System();
    ps.Shape = ParticleSystemShapeType::Cone;
    ps.ShapeRadius = 0;
    ps.ShapeAngle = 0;
    ps.StartSpeed = 4;
    ps.GravityModifier = 1;
    ps.GetTransform().SetPosition(Vector3(10, 0, 0));
    // A quarter turn about y takes the object's forward z axis to world x, so local and world
    // velocities cannot be mistaken for each other.
    ps.GetTransform().SetRotation(Math::Euler(0, 90, 0));
    ps.Emit(1);
    // Switched between the two emissions: the first particle's velocity is read in the object's
    // own space and the second one's in the world's.
    ps.SimulationSpace = ParticleSystemSimulationSpace::World;
    ps.Emit(1);
    EXPECT_TRUE(Near(ps.Particles()[0].Velocity, Vector3(0, 0, 4)));
    EXPECT_TRUE(Near(ps.Particles()[1].Position, Vector3(10, 0, 0)));
    EXPECT_TRUE(Near(ps.Particles()[1].Velocity, Vector3(4, 0, 0), 1e-5f));
    ps.Simulate(0.5f);
    // x is 10 + 4 x 0.5 = 12. Gravity changes the velocity before the position moves, so y is
    // -9.81 x 0.5 x 0.5, twice what the exact parabola would give for this single step.
    EXPECT_TRUE(Near(ps.Particles()[1].Position, Vector3(12, -9.81f * 0.25f, 0), 1e-5f));
}

TEST_F(ParticleSystemTest, ShapesStartParticlesWhereTheySay) {
    ParticleSystem& ps = System();
    ps.MaxParticles = 300;
    ps.ShapeRadius = 2;
    ps.Shape = ParticleSystemShapeType::Hemisphere;
    ps.Emit(100);
    ps.Shape = ParticleSystemShapeType::Cone;
    ps.ShapeAngle = 30;
    ps.Emit(100);
    // The first hundred come from the hemisphere, which bounds their distance and keeps them at or
    // above z = 0. The second hundred come from the cone, which starts them on the plane z = 0 and
    // bounds their heading by its angle.
    for (int i = 0; i < 200; ++i) {
        const Particle& p = ps.Particles()[static_cast<size_t>(i)];
        EXPECT_NEAR(Math::Magnitude(p.Velocity), ps.StartSpeed, 1e-4f);
        EXPECT_GE(p.Velocity.z, 0);
        if (i < 100) {
            EXPECT_LE(Math::Magnitude(p.Position), 2 + 1e-5f);
            EXPECT_GE(p.Position.z, 0);
        } else {
            EXPECT_FLOAT_EQ(p.Position.z, 0);
            EXPECT_LE(Math::Angle(p.Velocity, Vector3(0, 0, 1)), 30 + 1e-3f);
        }
    }
}

// A cone made narrower or wider between emissions starts its next particles within the new angle,
// and with the same headings as a system that had that angle from the start.
TEST_F(ParticleSystemTest, AConeAngleChangedBetweenEmissionsHoldsForTheNextParticles) {
    // The angle falls, rises, returns to an earlier value and ends at 0, so a value kept from an
    // earlier angle would be caught in either direction.
    const float angles[] = {30, 5, 60, 5, 0};
    ParticleSystem& changed = System("Changed");
    changed.Shape = ParticleSystemShapeType::Cone;
    changed.MaxParticles = 1000;
    for (const float angle : angles) {
        SCOPED_TRACE(angle);
        changed.ShapeAngle = angle;
        const size_t before = static_cast<size_t>(changed.ParticleCount());
        changed.Emit(50);
        ParticleSystem& fresh = System("Fresh");
        fresh.Shape = ParticleSystemShapeType::Cone;
        fresh.MaxParticles = 1000;
        fresh.ShapeAngle = 77; // worked out once before, for another angle
        // Emits as many particles as the other system already holds, so both generators stand at
        // the same point before the fifty that are compared. On the first round this is zero.
        fresh.Emit(static_cast<int>(before));
        fresh.ShapeAngle = angle;
        fresh.Emit(50);
        for (size_t i = before; i < before + 50; ++i) {
            const Vector3 v = changed.Particles()[i].Velocity;
            EXPECT_LE(Math::Angle(v, Vector3(0, 0, 1)), angle + 1e-3f);
            // Compared exactly, since both systems must do the same arithmetic on the same draws.
            EXPECT_EQ(v, fresh.Particles()[i].Velocity);
        }
    }
}

TEST_F(ParticleSystemTest, ParticlesBornWithinAStepHaveAgedSinceTheirMoment) {
    ParticleSystem& coarse = System("Coarse");
    ParticleSystem& fine = System("Fine");
    for (ParticleSystem* ps : {&coarse, &fine}) {
        ps->Shape = ParticleSystemShapeType::Cone;
        ps->ShapeRadius = 0;
        ps->ShapeAngle = 0;
        ps->StartSpeed = 2;
        // The burst lies in the middle of the coarse system's single step but on a step boundary
        // of the fine one. Both must end with an age of 0.5 - 0.25 = 0.25 s and a distance of 2 x
        // 0.25 = 0.5.
        ps->Bursts = {{0.25f, 1}};
        ps->Play();
    }
    coarse.Simulate(0.5f);
    Advance(fine, 4);
    ASSERT_EQ(coarse.ParticleCount(), 1);
    ASSERT_EQ(fine.ParticleCount(), 1);
    EXPECT_FLOAT_EQ(coarse.Particles()[0].Age, 0.25f);
    EXPECT_FLOAT_EQ(fine.Particles()[0].Age, 0.25f);
    EXPECT_TRUE(Near(coarse.Particles()[0].Position, Vector3(0, 0, 0.5f), 1e-6f));
    EXPECT_TRUE(Near(fine.Particles()[0].Position, Vector3(0, 0, 0.5f), 1e-6f));
}

TEST_F(ParticleSystemTest, AFixedSeedRepeatsTheSameParticles) {
    // The return type drops the reference, so each run hands back its own copy of the particles.
    auto run = [this](const char* name) {
        ParticleSystem& ps = System(name);
        ps.Shape = ParticleSystemShapeType::Sphere;
        ps.RandomSeed = 1234;
        ps.RateOverTime = 40;
        ps.Play();
        Advance(ps, 8);
        return ps.Particles();
    };
    const auto a = run("A");
    const auto b = run("B");
    // 40 a second over 8 x 1/8 s. The size is asserted first because the loop indexes both lists.
    ASSERT_EQ(a.size(), 40u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Position, b[i].Position) << i;
}

TEST_F(ParticleSystemTest, PlayOnAwakeRunsInTheWorldsFrames) {
    GameObject& go = world.CreateGameObject("Sparks");
    // Added to an active object with its defaults, so it must be emitting before any frame has
    // run.
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps.IsEmitting());
    Steps(8, Eighth);
    EXPECT_EQ(ps.ParticleCount(), 10) << "the default rate of 10 a second";
    // Deactivation drops the ten living particles as well as ending emission.
    go.SetActive(false);
    EXPECT_FALSE(ps.IsAlive()) << "a deactivated effect holds nothing";
}

TEST_F(ParticleSystemTest, DataFilesSetEveryField) {
    RegisterEngineTypes();
    ASSERT_TRUE(assets.AddTemplate(
        "Impact", R"({"objects": [{"name": "Impact", "components": [{"type": "ParticleSystem",
        "fields": {"Duration": 0.5, "Looping": false, "PlayOnAwake": true, "StartLifetime": 0.75, "StartSpeed": 3,
                   "StartSize": 0.2, "StartColor": [1, 0.5, 0, 1], "MaxParticles": 64, "SimulationSpace": "World",
                   "RateOverTime": 0, "Bursts": [{"Time": 0, "Count": 12}], "Shape": "Sphere", "ShapeRadius": 0.1,
                   "SizeOverLifetime": true, "SizeAtEnd": 0.5, "ColorOverLifetime": true,
                   "ColorAtEnd": [1, 1, 1, 0], "UseAutoRandomSeed": false, "RandomSeed": 9}}]}]})"));
    // Starts after the template was added, so it counts errors logged from Instantiate onwards.
    LogCapture log;
    GameObject* go = world.Instantiate(assets.FindTemplate("Impact"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    ParticleSystem& ps = *go->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps.SimulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps.Shape, ParticleSystemShapeType::Sphere);
    ASSERT_EQ(ps.Bursts.size(), 1u);
    EXPECT_EQ(ps.Bursts[0].Count, 12);
    EXPECT_EQ(ps.MaxParticles, 64);
    // One frame is enough for the burst at time 0.
    Steps(1);
    EXPECT_EQ(ps.ParticleCount(), 12);
    // Has to outlast the 0.75 s lifetime, which begins in the first frame, and the 0.5 s duration
    // of this one-shot effect.
    Steps(60);
    EXPECT_FALSE(ps.IsAlive());
}

} // namespace

// Effects draw from their own generator: the game's draws after an effect played are the ones it
// would have made without it, and the effect itself repeats with the seed.
TEST_F(ParticleSystemTest, AnEffectLeavesTheGamesRandomDrawsAsTheyWere) {
    // Returns one draw made before the effect and four made after it. The particles pointer is
    // used only with an effect, so the run without one may pass null.
    auto gameDraws = [this](bool withEffect, std::vector<Vector3>* particles) {
        // Puts the shared generator back to the same state, so the three runs can be compared.
        Random::InitState(77);
        std::vector<float> draws{Random::Value()};
        if (withEffect) {
            GameObject& go = world.CreateGameObject("Sparks");
            ParticleSystem& ps = go.AddComponent<ParticleSystem>();
            ps.Shape = ParticleSystemShapeType::Sphere;
            Steps(8, Eighth);
            for (const Particle& p : ps.Particles())
                particles->push_back(p.Position);
            // Removes the effect before a later run creates its own.
            world.Destroy(go);
        }
        for (int i = 0; i < 4; ++i)
            draws.push_back(Random::Value());
        return draws;
    };
    std::vector<Vector3> first, second;
    const auto without = gameDraws(false, nullptr);
    EXPECT_EQ(gameDraws(true, &first), without);
    EXPECT_EQ(gameDraws(true, &second), without);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first, second) << "the same seed gives the same effect";
}
