#include "game/flow/ApplicationStates.h"

#include "core/AppStateMachine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/services/PublisherKit.h"
#include "engine/world/World.h"
#include "game/GameTypes.h"
#include "game/boss/BossMain.h"
#include "game/flow/GameAdsManager.h"
#include "game/flow/LevelManager.h"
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
        Engine::PublisherKit::Reset();
        world = std::make_unique<Engine::World>();
        world->SetAssets(&assets);
        ASSERT_TRUE(world->LoadScene("Boot"));
    }
    void TearDown() override {
        world.reset();
        Engine::PublisherKit::Reset();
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
    // From start-up through a fight the boss (won) or the player (lost) loses, into the finish.
    void PlayToFinish(bool won) {
        Frames(2);
        SignalBus::PlayerReadyRequest.Raise();
        ASSERT_TRUE(In<States::LevelState>());
        if (won)
            SignalBus::CurrentBoss.Value()->Death();
        else
            SignalBus::Player.Value()->Death();
        // The finish comes a second of game time later; the boss's death plays in slow motion,
        // which makes that second longer.
        Frames(won ? 105 : 61);
        ASSERT_TRUE(In<States::LevelFinishState>());
    }
    // The start-up scene exists from the first frame on.
    void AdvertAtEveryFinish() {
        Frames(1);
        world->FindObjectOfType<Tovarin::Quellbrand::GameManagement::GameAdsManager>()->InterCooldown = 0;
    }
    Tovarin::Quellbrand::GameManagement::LevelManager& Levels() {
        return Tovarin::Quellbrand::GameManagement::LevelManager::Instance();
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
    auto l = Tovarin::Core::Listener<>::Function(this, &finishes, [&] { ++finishes; });
    SignalBus::LevelFinish.AddListener(l);
    SignalBus::Player.Value()->Death();
    Frames(59);
    EXPECT_TRUE(In<States::LevelState>()) << "the finish waits DelayBeforeFinish (1 s)";
    Frames(2);
    EXPECT_TRUE(In<States::LevelFinishState>());
    Frames(120);
    SignalBus::LevelFinish.RemoveListener(l);
    EXPECT_EQ(finishes, 1);
}

// A win raises the index and a loss resets it: in both the finish listeners see the old value.
TEST_F(ApplicationStatesTest, LevelFinishListenersReadTheIndexBeforeItChanges) {
    std::vector<int> seen;
    auto l = Tovarin::Core::Listener<>::Function(this, &seen,
                                                 [&] { seen.push_back(SignalBus::BossLevelIndex.Value()); });
    SignalBus::LevelFinish.AddListener(l);
    SignalBus::BossLevelIndex.SetValue(0);

    PlayToFinish(true);
    EXPECT_EQ(SignalBus::BossLevelIndex.Value(), 1) << "a won level raises the index";
    SignalBus::PlayerReadyRequest.Raise();
    ASSERT_TRUE(In<States::LevelLoadState>());
    PlayToFinish(false);
    EXPECT_EQ(SignalBus::BossLevelIndex.Value(), 0) << "a lost level resets the index";
    SignalBus::LevelFinish.RemoveListener(l);

    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

// With an advert due, the finish waits for it to close; more taps of the next button meanwhile
// must neither skip a level nor load twice.
TEST_F(ApplicationStatesTest, TheAdvertContinuationGoesOnOnceWhateverTheTapsWhileItShows) {
    AdvertAtEveryFinish();
    int loads = 0;
    auto l = Tovarin::Core::Listener<>::Function(this, &loads, [&] { ++loads; });
    SignalBus::LevelLoad.AddListener(l);

    PlayToFinish(true);
    ASSERT_EQ(Levels().CurrentLevelIndex(), 0);
    loads = 0;
    SignalBus::PlayerReadyRequest.Raise();
    ASSERT_TRUE(Engine::PublisherKit::IsShowingInterstitial());
    SignalBus::PlayerReadyRequest.Raise();
    Frames(1);
    SignalBus::PlayerReadyRequest.Raise();
    EXPECT_TRUE(In<States::LevelFinishState>()) << "the flow waits for the advert";
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);

    Frames(4 * 60);
    EXPECT_FALSE(Engine::PublisherKit::IsShowingInterstitial());
    EXPECT_TRUE(In<States::LevelStartState>());
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1) << "one win, one level on";
    EXPECT_EQ(Levels().CurrentLevelViewIndex(), 1);
    EXPECT_EQ(loads, 1);
    SignalBus::LevelLoad.RemoveListener(l);
}

// The machine can be moved on from outside while the advert shows (the cheat menu does): the
// continuation of the visit that was left does nothing, also after the state is entered again.
TEST_F(ApplicationStatesTest, AContinuationOfAVisitThatWasLeftDoesNothing) {
    AdvertAtEveryFinish();
    auto* machine = world->FindObjectOfType<Tovarin::Core::AppStateMachine>();
    PlayToFinish(true);
    SignalBus::PlayerReadyRequest.Raise();
    ASSERT_TRUE(Engine::PublisherKit::IsShowingInterstitial());

    machine->SetState<States::LevelLoadState>();
    Frames(2);
    ASSERT_TRUE(In<States::LevelStartState>());
    machine->SetState<States::LevelFinishState>();
    ASSERT_TRUE(In<States::LevelFinishState>());
    Frames(4 * 60);
    EXPECT_FALSE(Engine::PublisherKit::IsShowingInterstitial());
    EXPECT_TRUE(In<States::LevelFinishState>()) << "the old advert's close moves nothing";
    EXPECT_EQ(Levels().CurrentLevelIndex(), 0);

    SignalBus::PlayerReadyRequest.Raise();
    EXPECT_TRUE(Engine::PublisherKit::IsShowingInterstitial()) << "the new visit asks for its own advert";
    Frames(4 * 60);
    EXPECT_TRUE(In<States::LevelStartState>());
    EXPECT_EQ(Levels().CurrentLevelIndex(), 1);
}
