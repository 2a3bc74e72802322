// Switches the screens as the application's state changes: the level start screen at level start,
// the in-level screen when the fight begins, the finish screen at level finish.
#pragma once

#include "core/ui/FrameUIManager.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Quellbrand::UI {

class GameUIManager : public Engine::Behaviour {
public:
    Engine::Handle<Core::FrameUIManager> FrameManager;

    // On creation: listens to the four signals for its whole life.
    void Awake() override;

    void OnLobby() {}
    void OnLevelStart();
    void OnLevel();
    void OnLevelFinish();

    static void Describe(Engine::RecordBuilder<GameUIManager>& t) { t.Field("FrameManager", &GameUIManager::FrameManager); }
};

} // namespace Tovarin::Quellbrand::UI
