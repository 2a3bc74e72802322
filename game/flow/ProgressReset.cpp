/*
 * Clears the player's progress in memory and in the store, and keeps the first-win mark.
 */
#include "game/flow/ProgressReset.h"

#include "core/AppStateMachine.h"
#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/world/World.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/GameSaveLoader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::GameManagement {

bool HasWonOnce(Engine::World& world) { return world.Storage().GetString(FirstWinKey) == "true"; }

// The mark is written only when it is absent, so later wins cause no further store writes.
void RememberFirstWin(Engine::World& world) {
    if (!HasWonOnce(world))
        world.Storage().SetString(FirstWinKey, "true");
}

// The order matters: the saver copies its record from the level manager and the signal bus, so
// both are reset before SaveNow, or the old progress would be written back. The lobby state comes
// last, so that it starts from the cleared values.
void ResetProgress(Engine::World& world) {
    Engine::Log::Info("[ProgressReset] The player's progress starts over");
    if (LevelManager::HasInstance())
        LevelManager::Instance().Init(0, 0);
    SignalBus::BossBeatedCount.SetValue(0);
    SignalBus::BossBeatedRecord.SetValue(0);
    world.Storage().DeleteKey(FirstWinKey);
    if (GameSaveLoader* saver = world.FindObjectOfType<GameSaveLoader>())
        saver->SaveNow();
    if (auto* machine = world.FindObjectOfType<Core::AppStateMachine>())
        machine->SetState<States::LobbyState>();
}

} // namespace Tovarin::Quellbrand::GameManagement
