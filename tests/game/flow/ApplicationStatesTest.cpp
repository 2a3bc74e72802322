#include "game/flow/ApplicationStates.h"

#include "core/AppStateMachine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

#include <gtest/gtest.h>

using namespace Tovarin::Quellbrand;

namespace {

// The real start-up scene and levels, stepped frame by frame.
struct ApplicationStatesTest : testing::Test {
    Engine::AssetDatabase assets{QB_SOURCE_ASSET_DIR};
    std::unique_ptr<Engine::World> world;

    void SetUp() override {
        RegisterGameTypes();
        world = std::make_unique<Engine::World>();
        world->SetAssets(&assets);
        ASSERT_TRUE(world->LoadScene("Boot"));
    }

    Tovarin::Core::AppStateController* Current() {
        auto* machine = world->FindObjectOfType<Tovarin::Core::AppStateMachine>();
        return machine ? machine->CurrentState() : nullptr;
    }
    template <class T> bool In() { return dynamic_cast<T*>(Current()) != nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1 / 60.f);
    }
};

} // namespace

TEST_F(ApplicationStatesTest, StartUpReachesLevelStartAndWaitsForThePlayer) {
    Frames(1);
    EXPECT_TRUE(In<States::LevelLoadState>()) << "loading, lobby and level load run within the first frame";
    Frames(1);
    EXPECT_TRUE(In<States::LevelStartState>());
    EXPECT_TRUE(SignalBus::FigntSceneLogic.Value()) << "the level's components exist before the level start";
    Frames(120);
    EXPECT_TRUE(In<States::LevelStartState>()) << "nothing moves on without the player";
    SignalBus::PlayerReadyRequest.Raise();
    EXPECT_TRUE(In<States::LevelState>());
}

TEST_F(ApplicationStatesTest, ReadyDuringTheFightChangesNothingAndTheDelayedStepRunsOnce) {
    Frames(2);
    SignalBus::PlayerReadyRequest.Raise();
    ASSERT_TRUE(In<States::LevelState>());
    SignalBus::PlayerReadyRequest.Raise();
    EXPECT_TRUE(In<States::LevelState>());

    int finishes = 0;
    int indexSeenByFinish = -1;
    auto l = Tovarin::Core::Listener<>::Function(this, &finishes, [&] {
        ++finishes;
        indexSeenByFinish = SignalBus::BossLevelIndex.Value();
    });
    SignalBus::LevelFinish.AddListener(l);
    const int indexBefore = SignalBus::BossLevelIndex.Value();
    SignalBus::Player.Value()->Death();
    Frames(59);
    EXPECT_TRUE(In<States::LevelState>()) << "the finish waits DelayBeforeFinish (1 s)";
    Frames(2);
    EXPECT_TRUE(In<States::LevelFinishState>());
    Frames(120);
    SignalBus::LevelFinish.RemoveListener(l);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(indexSeenByFinish, indexBefore) << "LevelFinish listeners read the index before it changes";
    EXPECT_EQ(SignalBus::BossLevelIndex.Value(), 0) << "a lost level resets the index";
}
