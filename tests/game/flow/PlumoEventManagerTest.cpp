/*
 * Raises the level signals in the order of play and checks the event log lines they cause. The tag
 * comes from the manager's current level and the number is BossLevelIndex plus one, so three wins
 * in a row read as level 4.
 */
#include "game/flow/PlumoEventManager.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;

TEST(PlumoEventManager, ReportsTheLevelJustPlayedWithItsNumber) {
    Engine::World world;
    LevelBundle bundle;
    bundle.Levels = {Level{"Scenes/Level1.json"}, Level{"Scenes/Level2.json"}};
    auto& levels = world.CreateGameObject("Levels").AddComponent<GameManagement::LevelManager>();
    levels.SetBundle(&bundle);
    levels.SetLevel(1);
    world.CreateGameObject("Events").AddComponent<GameManagement::PlumoEventManager>();

    Engine::LogCapture log;
    SignalBus::BossLevelIndex.SetValue(3); // three won in a row
    SignalBus::Level.Raise();
    // Set before the raise, because LevelFinish itself carries no result and the choice between
    // LevelCompleted and LevelFailed follows this value.
    SignalBus::LevelSucceed.SetValue(true);
    SignalBus::LevelFinish.Raise();
    SignalBus::LevelSucceed.SetValue(false);
    SignalBus::LevelFinish.Raise();
    SignalBus::BossLevelIndex.SetValue(0);
    SignalBus::Level.Raise();

    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[EVENT: LevelStarted] tag: Level2, level: 4"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[EVENT: LevelCompleted] tag: Level2, level: 4"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[EVENT: LevelFailed] tag: Level2, level: 4"), 1);
    EXPECT_EQ(log.Count(Engine::LogLevel::Info, "[EVENT: LevelStarted] tag: Level2, level: 1"), 1);
    // The bus is static and shared by the tests of this program; true is the value a reset gives
    // it.
    SignalBus::LevelSucceed.SetValue(true);
}
