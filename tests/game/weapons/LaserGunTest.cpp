/*
 * Checks a laser gun that is switched on and off instead of being fired shot by shot. Activation
 * creates the beam from a template on first use, after which frames refresh it at a fixed
 * interval; a refresh sets the beam's end point and reports to the trigger it meets. The fixture
 * puts a target straight ahead, and its trigger logs the game time of the hits, so tests can
 * measure the rhythm as well as the shape.
 */
#include "game/weapons/LaserGun.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/time/Time.h"
#include "game/weapons/LaserHitTrigger.h"
#include "tests/engine/math/MathAssertions.h"
#include "tests/game/weapons/WeaponsTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;
using Engine::Testing::Near;

namespace {

class PlayerLaserTrigger : public LaserHitTrigger {
public:
    std::vector<float> HitTimes;

protected:
    bool OnHitBy(LaserBeam&) override {
        HitTimes.push_back(Engine::Time::GameTime());
        return true;
    }
};

// LineRend holds 1, the id of the same object, which is how the beam finds the renderer beside it.
constexpr const char* BeamTemplate = R"({"objects": [{"name": "Beam", "id": 1,
    "components": [{"type": "LineRenderer"}, {"type": "LaserBeam", "fields": {"LineRend": 1}}]}]})";

class LaserGunTest : public WeaponsTestWorld {
protected:
    LaserGunTest() {
        EnablePhysics();
        EXPECT_TRUE(assets.AddTemplate("Beam", BeamTemplate));
        EXPECT_TRUE(assets.AddTemplate("OtherBeam", BeamTemplate));
        Engine::GameObject& go = world.CreateGameObject("LaserGun");
        Engine::GameObject& pivot = world.CreateGameObject("Pivot", &go.GetTransform());
        pivot.GetTransform().SetLocalPosition({0, 1, 0});
        gun = &go.AddComponent<LaserGun>();
        gun->FirePivot = &pivot.GetTransform();
        gun->LaserPrefab = Engine::TemplateRef<LaserBeam>(assets.FindTemplate("Beam"));

        Engine::GameObject& player = world.CreateGameObject("Player");
        // Level with the pivot and straight ahead on z. A box of size 1 centred at 5 has its near
        // face at 4.5, where the beam is expected to end.
        player.GetTransform().SetPosition({0, 1, 5});
        player.AddComponent<Engine::BoxCollider>();
        target = &player.AddComponent<PlayerLaserTrigger>();
    }

    LaserGun* gun = nullptr;
    PlayerLaserTrigger* target = nullptr;
};

TEST_F(LaserGunTest, AHeldBeamRefreshesAtItsRateAndReportsAHitAtEachRefresh) {
    gun->Activate();
    Frames(60);
    ASSERT_GE(target->HitTimes.size(), 15u);
    for (size_t i = 1; i < target->HitTimes.size(); ++i) {
        const float gap = target->HitTimes[i] - target->HitTimes[i - 1];
        // A refresh can only happen on a frame, so a gap may run a little over 0.05 s but not fall
        // short of it; 1e-5 absorbs float rounding.
        EXPECT_GE(gap, 0.05f - 1e-5f);
        EXPECT_LT(gap, 0.05f + 1.0f / 60.0f);
    }
    LaserBeam& beam = *gun->Laser;
    ASSERT_EQ(beam.LineRend->PositionCount(), 2);
    EXPECT_TRUE(Near(beam.LineRend->GetPosition(0), Vector3(0, 1, 0)));
    EXPECT_TRUE(Near(beam.LineRend->GetPosition(1), Vector3(0, 1, 4.5f), 1e-4f))
        << "the beam stops at the hit";
    EXPECT_EQ(beam.GetTransform().Parent(), &gun->GetTransform());

    target->GetGameObject().SetActive(false);
    Frames(6);
    EXPECT_TRUE(Near(beam.LineRend->GetPosition(1), Vector3(0, 1, 100))) << "nothing hit: the far end";
}

TEST_F(LaserGunTest, ActivationIsIdempotentAndTheFirstBeamIsKept) {
    gun->Deactivate();
    EXPECT_FALSE(gun->IsActive);
    gun->Activate();
    const Engine::Handle<LaserBeam> first = gun->Laser;
    ASSERT_TRUE(first);
    gun->Activate();
    EXPECT_EQ(gun->Laser, first);

    gun->Deactivate();
    EXPECT_FALSE(first->GetGameObject().ActiveSelf());
    const size_t hits = target->HitTimes.size();
    Frames(10);
    EXPECT_EQ(target->HitTimes.size(), hits) << "an inactive gun refreshes nothing";

    // The template matters only while there is no beam: a later change leaves the first one in
    // use, hidden and shown again.
    gun->LaserPrefab = Engine::TemplateRef<LaserBeam>(assets.FindTemplate("OtherBeam"));
    gun->Activate();
    EXPECT_EQ(gun->Laser, first);
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
}

TEST_F(LaserGunTest, WithoutATemplateThereIsNothingToShowAndNoFailure) {
    gun->LaserPrefab = {};
    // Capturing starts before activation so that an error logged by it would be counted.
    Engine::LogCapture log;
    gun->Activate();
    Frames(10);
    EXPECT_TRUE(gun->IsActive);
    EXPECT_FALSE(gun->Laser);
    EXPECT_TRUE(target->HitTimes.empty());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);
}

TEST_F(LaserGunTest, TheBeamsColourIsItsStartColourAndWritesBothEnds) {
    gun->Activate();
    LaserBeam& beam = *gun->Laser;
    beam.SetColor(Engine::Color::Red());
    // Color reads the start colour alone, so the other end has to be checked on the renderer.
    EXPECT_EQ(beam.Color(), Engine::Color::Red());
    EXPECT_EQ(beam.LineRend->EndColor, Engine::Color::Red());
}

} // namespace
