// Runs one fight: respawns the boss and the player, and ends the fight at the first death of
// either, recording whether the level was won. W and L kill the boss or the player while the
// fight runs (test keys).
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class FightSceneLogic : public Engine::Behaviour {
public:
    // Begin the fight on the component's first frame. One for the whole program; the level-load
    // state clears it before it loads a level.
    static inline bool AutoBegin = true;

    bool HasBegan() const { return hasBegan; }

    // SignalBus.FigntSceneLogic := this.
    void Awake() override;
    // On the first frame: Begin() when AutoBegin is set.
    void Start() override;
    // The test keys, while the fight runs.
    void Update() override;
    // A fight left while it runs stops listening without an ending.
    void OnDestroy() override;

    // Respawns the boss, then the player, then listens for the first death and raises
    // LevelSceneStart. Nothing guards against a second Begin() while running.
    void Begin();
    // Stops listening and raises LevelSceneFinish.
    void Finish();

    // The first death ends the fight: won for the boss's, lost for the player's. A death raised
    // because the actor goes with its scene (IsDeleting) is no ending: the fight was left, and
    // nothing is decided or raised for it.
    void OnBossDead();
    void OnPlayerDead();

private:
    void StopListening();

    bool hasBegan = false;
};

} // namespace Tovarin::Quellbrand
