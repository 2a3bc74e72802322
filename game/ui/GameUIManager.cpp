/*
 * Ties the application's signals to screens: Awake binds one handler to each of four signals, and
 * three handlers ask FrameManager for their frame type. The lobby handler is empty, so that signal
 * changes no screen.
 */
#include "game/ui/GameUIManager.h"

#include "game/flow/SignalBus.h"
#include "game/ui/UIGameFrames.h"

namespace Tovarin::Quellbrand::UI {

void GameUIManager::Awake() {
    // FrameManager has to be set before the level signals are raised.
    SignalBus::Lobby.AddListener(Core::Listener<>::Bind<&GameUIManager::OnLobby>(this));
    SignalBus::LevelStart.AddListener(Core::Listener<>::Bind<&GameUIManager::OnLevelStart>(this));
    SignalBus::Level.AddListener(Core::Listener<>::Bind<&GameUIManager::OnLevel>(this));
    SignalBus::LevelFinish.AddListener(Core::Listener<>::Bind<&GameUIManager::OnLevelFinish>(this));
}

void GameUIManager::OnLevelStart() { FrameManager->ShowFrame<UILevelStartFrame>(true, true); }

void GameUIManager::OnLevel() { FrameManager->ShowFrame<UILevelFrame>(true, true); }

void GameUIManager::OnLevelFinish() { FrameManager->ShowFrame<UILevelFinishFrame>(true, true); }

} // namespace Tovarin::Quellbrand::UI
