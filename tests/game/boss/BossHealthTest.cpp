/*
 * Checks how the health of the attached parts adds up to the boss's health, when the sum is
 * published and how reaching zero kills the boss. The fixture records published values and deaths
 * from the signal bus, while the tests hit parts, step frames and compare the records. Hits take
 * effect at once, but a part comes off on a later frame, so many checks depend on whether a frame
 * has run in between.
 */
#include "game/boss/BossHealth.h"

#include "tests/game/boss/BossTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tovarin::Quellbrand;
using namespace Tovarin::Quellbrand::Testing;
using Engine::Vector3;

namespace {

class BossHealthTest : public BossTestWorld {
protected:
    // Subscribes before any boss exists, so the records hold the very first publication and death.
    BossHealthTest() {
        Record(SignalBus::BossHealthCurrent, published);
        Watch(SignalBus::BossDead, deaths, "BossDead");
    }

    std::vector<int> published;
    CallLog deaths;
};

TEST_F(BossHealthTest, TheSumOfTheAttachedPartsIsPublishedAtEveryChangeAndTheBossDiesOnceAtZero) {
    BeginBoss(AddBossKind("Kind"));
    AddToBoss<BossPartsHandler>();
    BossHealth& health = AddToBoss<BossHealth>();
    AddPart("Far", Vector3(-5, 0, 0), 100).WeakSettings.Enabled = false;
    AddPart("Near", Vector3(0, 0, 0), 100).WeakSettings.Enabled = false;
    // Small sits 0.5 from Near and 5.5 from Far, so its radius of 1 reaches Near alone.
    FireableBossPart& small = AddPart("Small", Vector3(0.5f, 0, 0), 50);
    small.WeakSettings.Radius = 1;
    small.WeakSettings.Delay = 0.5f;
    FinishBoss().Respawn();

    // -1 means not called yet. The listener overwrites it just once, so later publications cannot
    // hide what the first one saw.
    int maxSeenAtFirstPublication = -1;
    auto listener = Tovarin::Core::Listener<int>::Function(this, &maxSeenAtFirstPublication, [&](int) {
        if (maxSeenAtFirstPublication < 0)
            maxSeenAtFirstPublication = SignalBus::BossHealthMax.Value();
    });
    SignalBus::BossHealthCurrent.AddListener(listener);
    Frames(1);
    SignalBus::BossHealthCurrent.RemoveListener(listener);
    EXPECT_EQ(health.MaxHealth(), 250);
    EXPECT_EQ(SignalBus::BossHealthMax.Value(), 250);
    EXPECT_EQ(health.CurrentHealth.Value(), 250);
    EXPECT_EQ(maxSeenAtFirstPublication, 0) << "the current health goes out before the maximum";

    ASSERT_TRUE(HitPart("Small", 30));
    EXPECT_EQ(published.back(), 220);
    ASSERT_TRUE(HitPart("Small", 20));
    EXPECT_EQ(published.back(), 200) << "a part shot down keeps counting 0 until it comes off";
    // 0.75 s outlasts the 0.5 s delay. Near then comes off with its 100, taking 200 down to 100,
    // while Small leaves with 0 and adds no entry of its own.
    RunUntil(world.GetClock().Now + 0.75);
    EXPECT_EQ(published, (std::vector<int>{250, 220, 200, 100}))
        << "the neighbour it knocked off takes its untouched health off the boss when it comes off";
    EXPECT_TRUE(boss->IsAlive());

    // Far is the last part with health, so this hit brings the sum to 0 and the boss dies inside
    // the call, before another frame.
    ASSERT_TRUE(HitPart("Far", 100));
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_EQ(deaths.size(), 1u);
    Frames(3);
    health.RefreshHealth();
    EXPECT_EQ(published.back(), 0);
    EXPECT_EQ(deaths.size(), 1u) << "later recomputes at 0 cause no second death";
    EXPECT_EQ(SignalBus::BossHealthCurrent.Value(), 0);
}

TEST_F(BossHealthTest, APartIsHitDownToZeroAndNotBelowAndComesOffOnALaterFrame) {
    BeginBoss(AddBossKind("Kind"));
    BossPartsHandler& handler = AddToBoss<BossPartsHandler>();
    AddToBoss<BossHealth>();
    FireableBossPart& part = AddPart("Plate", Vector3(0), 15);
    // Keeps the boss's sum above zero when Plate falls, so the boss does not die in the middle of
    // the test.
    AddPart("Other", Vector3(5, 0, 0), 100);
    FinishBoss().Respawn();
    CallLog detached;
    RecordDetaches(handler, detached);
    Frames(1);

    ASSERT_TRUE(HitPart("Plate", 10));
    EXPECT_EQ(part.CurrentHealth.Value(), 5);
    EXPECT_TRUE(part.IsAttached());
    // 10 damage against the remaining 5 stops at 0, not at -5.
    ASSERT_TRUE(HitPart("Plate", 10));
    EXPECT_EQ(part.CurrentHealth.Value(), 0);
    EXPECT_FALSE(part.IsAttached()) << "the detach is requested inside the hit";
    EXPECT_EQ(handler.Parts.size(), 2u) << "still listed while its (zero) delay runs";
    EXPECT_TRUE(detached.empty());
    Frames(1);
    EXPECT_EQ(detached.size(), 1u);
    EXPECT_EQ(handler.Parts.size(), 1u);
    EXPECT_FALSE(HitPart("Plate", 10)) << "a fallen part refuses hits";
}

class BossWithoutParts : public BossHealthTest, public testing::WithParamInterface<bool> {};

// The first compute finds a sum of 0 with no parts. That kills a boss already alive, but one
// respawned after it stays alive, because no part is there to change the sum again.
TEST_P(BossWithoutParts, HasNoHealthAndDiesOnlyWhenAliveAtTheFirstCompute) {
    const bool aliveAtFirstFrame = GetParam();
    BeginBoss(AddBossKind("Kind"));
    AddToBoss<BossPartsHandler>();
    BossHealth& health = AddToBoss<BossHealth>();
    FinishBoss();
    if (aliveAtFirstFrame)
        boss->Respawn();
    Frames(1);
    EXPECT_EQ(health.MaxHealth(), 0);
    EXPECT_EQ(health.CurrentHealth.Value(), 0);
    EXPECT_EQ(deaths.size(), aliveAtFirstFrame ? 1u : 0u);
    if (!aliveAtFirstFrame) {
        boss->Respawn();
        Frames(5);
        EXPECT_TRUE(boss->IsAlive()) << "nothing kills it through health afterwards";
    }
}

INSTANTIATE_TEST_SUITE_P(BossHealthTest, BossWithoutParts, testing::Bool());

TEST_F(BossHealthTest, TheBossCreatedLastIsTheCurrentBossAndItsDataIsTheAssetsOwnRecord) {
    const BossSettings& first = AddBossKind("First", R"("RotationSpeed": 33)");
    BeginBoss(first);
    BossMain& a = FinishBoss();
    // Compares addresses, so a copy of the record with equal values would fail.
    EXPECT_EQ(a.Data(), &first.Data);
    BeginBoss(AddBossKind("Second"));
    BossMain& b = FinishBoss();
    EXPECT_EQ(SignalBus::CurrentBoss.Value().Get(), &b);
}

} // namespace
