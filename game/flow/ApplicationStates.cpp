/*
 * Runs the game's flow as a chain of states: startup, lobby, level load, wait for the player,
 * fight, finish, then round again. Each state announces itself on SignalBus and moves on by
 * GoToState, either at once or when a signal it listens to arrives. States that add a listener on
 * entry remove it on exit, so a signal reaches only the state that is waiting for it. A won level
 * leads straight to the next load, a lost one goes back through the lobby.
 */
#include "game/flow/ApplicationStates.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/flow/FightSceneLogic.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

#include <string>

namespace Tovarin::Quellbrand::States {

using GameManagement::LevelLoader;
using GameManagement::LevelManager;

void LoadingState::OnEnter() {
    Engine::World& world = GetWorld();
    Engine::Scene& startup = world.ActiveScene();
    // The startup objects must outlive the level loads. The walk uses a copy of Roots, so it stays
    // valid if moving an object out of the scene changes that list.
    for (Engine::GameObject* root : std::vector<Engine::GameObject*>(startup.Roots))
        world.DontDestroyOnLoad(*root);
    GoToState<LobbyState>();
}

void LobbyState::OnEnter() {
    SignalBus::Lobby.Raise();
    GoToState<LevelLoadState>();
}

void LevelLoadState::OnEnter() { StartRoutine(LoadRoutine()); }

namespace {

// What a loaded level scene must have published for the fight to run; empty when all is there.
std::string MissingLevelParts() {
    std::string missing;
    // Gathers every missing name instead of stopping at the first, giving for example "Player,
    // CurrentBoss" for the log.
    auto need = [&missing](bool isThere, const char* name) {
        if (!isThere)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    need(SignalBus::FightScene.Value().IsAlive(), "FightScene");
    need(SignalBus::FigntSceneLogic.Value().IsAlive(), "FigntSceneLogic");
    need(SignalBus::Player.Value().IsAlive(), "Player");
    need(SignalBus::CurrentBoss.Value().IsAlive(), "CurrentBoss");
    return missing;
}

std::string Describe(const Level& level) { return "'" + level.SceneName() + "' (" + level.ScenePath + ")"; }

} // namespace

Engine::Routine LevelLoadState::LoadRoutine() {
    // Set before the first load, so that it already holds when a level's scene comes up;
    // LevelState calls Begin itself.
    FightSceneLogic::AutoBegin = false;
    LevelManager& levels = LevelManager::Instance();
    const int firstIndex = levels.CurrentLevelIndex();
    // A level that cannot be played is skipped for the next one of the list, until each was tried.
    for (int tried = 0;;) {
        const Level* custom = levels.CurrentLevelCustom();
        const Level* level = custom ? custom : levels.CurrentLevel();
        // Published before the load is requested, so that the new scene's objects can already read
        // it.
        SignalBus::CurrentLevel.SetValue(level);
        const bool isRequested = LevelLoader::Instance().LoadLevel(level);
        if (!level) {
            Engine::Log::Error(
                "[LevelLoadState] There is no playable level: the level list is empty or missing; "
                "the game cannot go on");
            GetWorld().RequestQuit(NoPlayableLevelExitCode);
            co_return;
        }
        // The engine completes the load at the start of the next frame, between these two waits.
        co_await Engine::WaitForEndOfFrame{};
        co_await Engine::WaitForEndOfFrame{};
        // After a refused load the published parts say nothing about this level, so they are not
        // looked at.
        const std::string missing = isRequested ? MissingLevelParts() : std::string();
        if (isRequested && missing.empty())
            break;

        const std::string why =
            isRequested ? "its scene has no " + missing : "its scene cannot be loaded (see the error above)";
        if (custom) {
            Engine::Log::Error("[LevelLoadState] The chosen level " + Describe(*level) +
                               " cannot be played: " + why +
                               "; loading the level list's current one instead");
            levels.SetCurrentLevelCustom(nullptr);
            continue;
        }
        const int count = levels.LevelsCount();
        // With three levels and a start at index 1, the tries go 1, 2, 0; the third failure makes
        // the count 3 and ends the search. The starting index is then put back, so the failed
        // search does not move the player's place in the list.
        if (++tried >= count) {
            Engine::Log::Error("[LevelLoadState] The level " + Describe(*level) + " cannot be played: " +
                               why + ". There is no playable level: none of the " + std::to_string(count) +
                               " of the level list can be played; the game cannot go on");
            levels.SetLevel(firstIndex);
            GetWorld().RequestQuit(NoPlayableLevelExitCode);
            co_return;
        }
        const int next = (levels.CurrentLevelIndex() + 1) % count;
        levels.SetLevel(next);
        Engine::Log::Error("[LevelLoadState] The level " + Describe(*level) + " cannot be played: " + why +
                           "; skipping it for the next level of the list, " +
                           Describe(*levels.CurrentLevel()));
    }
    SignalBus::LevelLoad.Raise();
    GoToState<LevelStartState>();
}

void LevelStartState::OnEnter() {
    // Listening starts before LevelStart is raised, so a listener that answers at once with a
    // ready request is heard.
    SignalBus::PlayerReadyRequest.AddListener(Core::Listener<>::Bind<&LevelStartState::OnPlayerReady>(this));
    SignalBus::LevelStart.Raise();
}

void LevelStartState::OnExit() {
    SignalBus::PlayerReadyRequest.RemoveListener(Core::Listener<>::Bind<&LevelStartState::OnPlayerReady>(this));
}

void LevelStartState::OnPlayerReady() { GoToState<LevelState>(); }

void LevelState::OnEnter() {
    SignalBus::Level.Raise();
    // Connected before Begin, so that even a finish raised during Begin is caught.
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
    // The number ties an advert's continuation to the visit that asked for it: if entry makes it
    // 1, the callback carries 1, and once OnExit has made it 2 that callback does nothing.
    ++visit;
    adRequested = false;
    SignalBus::LevelFinish.Raise();
    // Runs after LevelFinish is raised, so that signal's listeners still see the old index. Two
    // wins from 0 give 2, and a loss then gives 0.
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
    // Further ready requests in the same visit must not ask for a second advert.
    if (adRequested)
        return;
    adRequested = true;
    // The callback may run after this state is gone, so it holds a handle and checks it instead of
    // keeping a bare pointer.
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
    // Must come before the transition, because the load routine reads the current level from the
    // manager.
    LevelManager::Instance().SetNextLevel();
    GoToState<LevelLoadState>();
}

} // namespace Tovarin::Quellbrand::States
