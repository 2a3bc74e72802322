/*
 * Boots the real start-up scene and forces a level load while the level manager holds a custom
 * level that cannot be played. The load state is expected to log the error, drop the custom level
 * and go on with the list's current level, so that the state machine ends in the start of that
 * level.
 */
#include "game/flow/ApplicationStates.h"

#include "core/AppStateMachine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;
using GameManagement::LevelManager;

namespace {

// The real start-up scene and levels, at the start of the first level.
struct LevelLoadStateTest : testing::Test {
    // The world gets a pointer to this, so it is declared first and destroyed last.
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    std::unique_ptr<Engine::World> world;

    void SetUp() override {
        // Scene data names its component types, so they are registered before Boot loads.
        RegisterGameTypes();
        world = std::make_unique<Engine::World>();
        world->SetAssets(&assets);
        ASSERT_TRUE(world->LoadScene("Boot"));
        Frames(2);
    }

    template <class T> bool In() {
        auto* machine = world->FindObjectOfType<Tovarin::Core::AppStateMachine>();
        return machine && dynamic_cast<T*>(machine->CurrentState()) != nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1 / 60.f);
    }
    // What the cheat menu does: a level load forced from any state.
    void ForceLevelLoad() {
        world->FindObjectOfType<Tovarin::Core::AppStateMachine>()->SetState<States::LevelLoadState>();
    }
};

} // namespace

TEST_F(LevelLoadStateTest, AChosenLevelThatCannotBePlayedGivesWayToTheListsCurrentOne) {
    Level missing;
    missing.ScenePath = "Scenes/Nowhere.json";
    ASSERT_TRUE(In<States::LevelStartState>());
    // SetLevel clears a custom level, so it has to come before SetCurrentLevelCustom. Index 2 is
    // the third level, Level3.
    LevelManager::Instance().SetLevel(2);
    LevelManager::Instance().SetCurrentLevelCustom(&missing);
    Engine::LogCapture log;
    ForceLevelLoad();
    Frames(4);
    EXPECT_TRUE(In<States::LevelStartState>());
    EXPECT_EQ(LevelManager::Instance().CurrentLevelCustom(), nullptr);
    EXPECT_EQ(LevelManager::Instance().CurrentLevelIndex(), 2) << "the list's own place is kept";
    EXPECT_EQ(SignalBus::CurrentLevel.Value()->SceneName(), "Level3");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error,
                        "The chosen level 'Nowhere' (Scenes/Nowhere.json) cannot be played"),
              1);
}
