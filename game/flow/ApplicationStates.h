// The application's states, from start-up to the end of a level. Each is a state of the start-up
// scene's machine and talks to the rest of the game only through the signal bus, the level
// manager and loader, and the fight scene logic.
#pragma once

#include "core/AppStateController.h"
#include "engine/assets/Reflection.h"
#include "engine/routine/Routine.h"

namespace Tovarin::Quellbrand::States {

// First state: keeps the start-up scene loaded for the whole run, then goes to the lobby.
class LoadingState : public Core::AppStateController {
protected:
    void OnInit() override {}
    void OnEnter() override;
    void OnExit() override {}
};

// Raises the lobby signal (the count of bosses beaten in a row resets) and loads a level.
class LobbyState : public Core::AppStateController {
protected:
    void OnInit() override {}
    void OnEnter() override;
    void OnExit() override {}
};

// Publishes the current level, requests its scene, waits for the load and moves to level start.
// A level whose scene cannot be loaded, or lacks the fight's parts, is reported and skipped for the
// next one of the list; when none can be played the game asks to quit with NoPlayableLevelExitCode.
class LevelLoadState : public Core::AppStateController {
public:
    static constexpr int NoPlayableLevelExitCode = 3;

protected:
    void OnInit() override {}
    // Steps up to the load request run inside OnEnter; the rest in a routine that is not stopped
    // on exit.
    void OnEnter() override;
    void OnExit() override {}

private:
    Engine::Routine LoadRoutine();
};

// Waits for the player's ready request, then starts the fight.
class LevelStartState : public Core::AppStateController {
public:
    void OnPlayerReady();

protected:
    void OnInit() override {}
    void OnEnter() override;
    void OnExit() override;
};

// The fight: begins it, and once the fight scene finishes, moves on after a delay.
class LevelState : public Core::AppStateController {
public:
    float DelayBeforeFinish = 1;

    void OnLevelSceneFinish();

    static void Describe(Engine::RecordBuilder<LevelState>& t) {
        t.Field("DelayBeforeFinish", &LevelState::DelayBeforeFinish);
    }

protected:
    void OnInit() override {}
    void OnEnter() override;
    void OnExit() override;

private:
    void LoadNext();
};

// Reports the result, updates the levels-won-in-a-row index, and on the player's ready request
// asks for an advert; then the next level (won) or the lobby (lost). Only the first ready request
// of a visit asks: later ones (a second tap while the advert shows) are ignored, and the advert's
// continuation goes on only if it belongs to the visit still under way, so one finish never
// advances twice nor moves a state that was already left.
class LevelFinishState : public Core::AppStateController {
public:
    void OnPlayerReady();

protected:
    void OnInit() override {}
    void OnEnter() override;
    void OnExit() override;

private:
    void Continue(unsigned forVisit);

    // Counts the entries, so a continuation can tell whether its visit is the current one.
    unsigned visit = 0;
    bool adRequested = false;
};

} // namespace Tovarin::Quellbrand::States
