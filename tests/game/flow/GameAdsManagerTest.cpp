/*
 * Checks that a request on the bus either continues at once or waits for an interstitial to close.
 * A test sets up the house adverts, steps the world to a given time, raises the request and counts
 * how often its continuation ran. The publisher kit is global, so it is reset on both sides of a
 * test.
 */
#include "game/flow/GameAdsManager.h"

#include "engine/services/PublisherKit.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using GameManagement::GameAdsManager;

namespace {

struct GameAdsManagerTest : testing::Test {
    Engine::World world;
    GameAdsManager* ads = nullptr;
    Engine::HouseAdSettings house;
    int continued = 0;

    void SetUp() override {
        Engine::PublisherKit::Reset();
        ads = &world.CreateGameObject("Ads").AddComponent<GameAdsManager>();
        ads->InterCooldown = 60;
    }
    void TearDown() override { Engine::PublisherKit::Reset(); }

    // Takes a clock time, not a duration, so successive calls must go forward. Steps of 0.25 s are
    // exact in binary, which lets the clock land on 61 or 63.5 precisely.
    void RunUntil(double seconds) {
        while (world.GetClock().Now < seconds)
            world.Step(0.25f);
    }
    void Request() {
        SignalBus::FinishInterAdsRequest.Raise([this] { ++continued; });
    }
};

} // namespace

TEST_F(GameAdsManagerTest, GoesOnAtOnceWhenNoAdvertMayBeShown) {
    struct Case {
        const char* Name;
        bool Enabled;
        double At;
        bool Available;
    } cases[] = {
        {"within the cooldown after start", true, 30, true},
        {"ads disabled", false, 120, true},
        {"kit has no advert", true, 120, false},
    };
    // One world serves all cases, so their times may not decrease; the last, at 120 like the one
    // before, takes no step.
    for (const Case& c : cases) {
        ads->IsAdsEnabled = c.Enabled;
        house.Available = c.Available;
        Engine::PublisherKit::Configure(&house);
        RunUntil(c.At);
        continued = 0;
        Request();
        EXPECT_EQ(continued, 1) << c.Name << ": the continuation runs inside the raise";
        EXPECT_FALSE(Engine::PublisherKit::IsShowingInterstitial()) << c.Name;
    }
}

TEST_F(GameAdsManagerTest, AnAdvertHoldsTheFlowUntilItClosesThenStartsTheCooldown) {
    // Opened at 61, an advert of 3 s ends at 64, between the checks at 63.5 and 64.5.
    house.Length = 3;
    Engine::PublisherKit::Configure(&house);
    RunUntil(61);
    Request();
    EXPECT_EQ(continued, 0);
    EXPECT_TRUE(Engine::PublisherKit::IsShowingInterstitial());
    EXPECT_FLOAT_EQ(ads->LastInterTime(), 61.0f);
    RunUntil(63.5);
    EXPECT_EQ(continued, 0);
    RunUntil(64.5);
    EXPECT_EQ(continued, 1) << "the close callback continues exactly once";
    RunUntil(80);
    // Only 19 s have passed since 61, less than the 60 s of InterCooldown.
    Request();
    EXPECT_EQ(continued, 2) << "within the cooldown of the last advert";
}
