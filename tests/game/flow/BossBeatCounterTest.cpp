/*
 * Checks how boss deaths feed the run count and the record held in SignalBus. The fixture puts one
 * counter in a world and resets the record, then the tests kill or destroy bosses and read both
 * values back. SignalBus values are shared between tests, so SetUp has to put them into a known
 * state first.
 */
#include "game/flow/BossBeatCounter.h"

#include "engine/world/World.h"
#include "game/boss/BossMain.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;

namespace {

struct BossBeatCounterTest : testing::Test {
    Engine::World world;
    BossSettings settings;

    void SetUp() override {
        world.CreateGameObject("Counter").AddComponent<GameManagement::BossBeatCounter>();
        SignalBus::BossBeatedRecord.SetValue(0);
        SignalBus::Lobby.Raise();
    }

    BossMain& NewBoss() {
        auto& boss = world.CreateGameObject("Boss").AddComponent<BossMain>();
        // Brings the boss to life, so that the Death or the destruction that follows acts on a
        // living boss.
        boss.Respawn();
        return boss;
    }
};

} // namespace

TEST_F(BossBeatCounterTest, RecordRisesOnlyWhenTheRunBeatsIt) {
    SignalBus::BossBeatedRecord.SetValue(3);
    for (int i = 1; i <= 3; ++i)
        NewBoss().Death();
    // Three deaths bring the count to 3, equal to the record; the fourth makes it 4 and lifts the
    // record too.
    EXPECT_EQ(SignalBus::BossBeatedCount.Value(), 3);
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 3) << "a tie keeps the record";
    NewBoss().Death();
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 4);
    SignalBus::Lobby.Raise();
    EXPECT_EQ(SignalBus::BossBeatedCount.Value(), 0);
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 4);
}

TEST_F(BossBeatCounterTest, ABossDestroyedAliveWithItsSceneIsNotCounted) {
    BossMain& boss = NewBoss();
    int deaths = 0;
    auto l = Tovarin::Core::Listener<>::Function(nullptr, &deaths, [&] { ++deaths; });
    SignalBus::BossDead.AddListener(l);
    world.DestroyImmediate(boss.GetGameObject());
    SignalBus::BossDead.RemoveListener(l);
    EXPECT_EQ(deaths, 1) << "the death signal itself is still raised";
    EXPECT_EQ(SignalBus::BossBeatedCount.Value(), 0);
    EXPECT_EQ(SignalBus::BossBeatedRecord.Value(), 0);
}
