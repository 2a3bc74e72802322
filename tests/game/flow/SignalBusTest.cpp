#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tovarin::Quellbrand;

TEST(SignalBus, HasItsMembersInDeclarationOrderWithTheirInitialValues) {
    std::vector<std::string> names;
    SignalBus::VisitMembers([&](const char* name, auto&) { names.push_back(name); });
    const std::vector<std::string> expected = {
        "FinishInterAdsRequest", "BossLevelIndex", "CurrentLevel", "LevelSucceed", "Lobby",
        "LevelLoad", "LevelStart", "Level", "LevelFinish", "FightScene", "FigntSceneLogic", "Player",
        "CurrentBoss", "BossHealthCurrent", "BossHealthMax", "BossRespawned", "BossDead", "PlayerDead",
        "LevelSceneStart", "LevelSceneFinish", "DefaultSpawnParent", "PlayerReadyRequest",
        "BossBeatedCount", "BossBeatedRecord", "PlayerAmmoCount"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(SignalBus::LevelSucceed.Value());
    EXPECT_EQ(SignalBus::CurrentLevel.Value(), nullptr);
    EXPECT_FALSE(SignalBus::Player.Value());
}

TEST(SignalBus, AmmoCountSetEveryFrameRaisesOnlyOnChange) {
    int calls = 0;
    auto listener = Tovarin::Core::Listener<int>::Function(nullptr, &calls, [&](int) { ++calls; });
    SignalBus::PlayerAmmoCount.AddListener(listener);
    const int start = SignalBus::PlayerAmmoCount.Value();
    for (int frame = 0; frame < 5; ++frame)
        SignalBus::PlayerAmmoCount.SetValue(start + 3);
    SignalBus::PlayerAmmoCount.RemoveListener(listener);
    SignalBus::PlayerAmmoCount.SetValue(start);
    EXPECT_EQ(calls, 1);
}
