#include "game/flow/ApplicationStates.h"

#include "engine/world/World.h"
#include "game/flow/FightSceneLogic.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::States {

using GameManagement::LevelLoader;
using GameManagement::LevelManager;

void LoadingState::OnEnter() {
    Engine::World& world = GetWorld();
    Engine::Scene& startup = world.ActiveScene();
    for (Engine::GameObject* root : std::vector<Engine::GameObject*>(startup.Roots))
        world.DontDestroyOnLoad(*root);
    GoToState<LobbyState>();
}

void LobbyState::OnEnter() {
    SignalBus::Lobby.Raise();
    GoToState<LevelLoadState>();
}

void LevelLoadState::OnEnter() { StartRoutine(LoadRoutine()); }

Engine::Routine LevelLoadState::LoadRoutine() {
    FightSceneLogic::AutoBegin = false;
    LevelManager& levels = LevelManager::Instance();
    SignalBus::CurrentLevel.SetValue(levels.CurrentLevelCustom() ? levels.CurrentLevelCustom()
                                                                  : levels.CurrentLevel());
    LevelLoader::Instance().LoadLevel(SignalBus::CurrentLevel.Value());
    // The engine completes the load at the start of the next frame, between these two waits.
    co_await Engine::WaitForEndOfFrame{};
    co_await Engine::WaitForEndOfFrame{};
    SignalBus::LevelLoad.Raise();
    GoToState<LevelStartState>();
}

void LevelStartState::OnEnter() {
    SignalBus::PlayerReadyRequest.AddListener(Core::Listener<>::Bind<&LevelStartState::OnPlayerReady>(this));
    SignalBus::LevelStart.Raise();
}

void LevelStartState::OnExit() {
    SignalBus::PlayerReadyRequest.RemoveListener(Core::Listener<>::Bind<&LevelStartState::OnPlayerReady>(this));
}

void LevelStartState::OnPlayerReady() { GoToState<LevelState>(); }

void LevelState::OnEnter() {
    SignalBus::Level.Raise();
    SignalBus::LevelSceneFinish.AddListener(Core::Listener<>::Bind<&LevelState::OnLevelSceneFinish>(this));
    // A missing fight scene logic is a data error: calling through the empty value says so.
    SignalBus::FigntSceneLogic.Value()->Begin();
}

void LevelState::OnExit() {
    SignalBus::LevelSceneFinish.RemoveListener(Core::Listener<>::Bind<&LevelState::OnLevelSceneFinish>(this));
}

void LevelState::OnLevelSceneFinish() { Invoke([this] { LoadNext(); }, DelayBeforeFinish); }

void LevelState::LoadNext() { GoToState<LevelFinishState>(); }

void LevelFinishState::OnEnter() {
    ++visit;
    adRequested = false;
    SignalBus::LevelFinish.Raise();
    if (SignalBus::LevelSucceed.Value())
        SignalBus::BossLevelIndex.SetValue(SignalBus::BossLevelIndex.Value() + 1);
    else
        SignalBus::BossLevelIndex.SetValue(0);
    SignalBus::PlayerReadyRequest.AddListener(Core::Listener<>::Bind<&LevelFinishState::OnPlayerReady>(this));
}

void LevelFinishState::OnExit() {
    SignalBus::PlayerReadyRequest.RemoveListener(Core::Listener<>::Bind<&LevelFinishState::OnPlayerReady>(this));
    // A continuation still out (the advert shows while something else moved the machine on)
    // must find the visit over.
    ++visit;
}

void LevelFinishState::OnPlayerReady() {
    if (adRequested)
        return;
    adRequested = true;
    Engine::Handle<LevelFinishState> self(this);
    const unsigned thisVisit = visit;
    SignalBus::FinishInterAdsRequest.Raise([self, thisVisit] {
        if (LevelFinishState* state = self.Get())
            state->Continue(thisVisit);
    });
}

void LevelFinishState::Continue(unsigned forVisit) {
    if (!IsActive() || forVisit != visit)
        return;
    // The visit ends here, whatever the transition does.
    ++visit;
    if (!SignalBus::LevelSucceed.Value()) {
        GoToState<LobbyState>();
        return;
    }
    LevelManager::Instance().SetNextLevel();
    GoToState<LevelLoadState>();
}

} // namespace Tovarin::Quellbrand::States
