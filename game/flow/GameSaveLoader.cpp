#include "game/flow/GameSaveLoader.h"

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

#include <string>

namespace Tovarin::Quellbrand::GameManagement {

namespace {

// A count from the save that cannot be negative: a negative one (a hand-edited or damaged save)
// is reported with the store, the record and the field, and 0 is used.
int Count(const GameSaveLoader& loader, const char* field, int saved) {
    if (saved >= 0)
        return saved;
    const Engine::KeyValueStore& store = loader.GetWorld().Storage();
    const std::string where =
        store.IsPersistent() ? store.File().string() : std::string("the in-memory store");
    Engine::Log::Warning("[GameSaveLoader] The saved record [" + loader.SaveKey() + "] in " + where +
                         " has " + field + " " + std::to_string(saved) +
                         ", which cannot be below 0; 0 is used");
    return 0;
}

} // namespace

void GameSaveLoader::OnAfterLoad() {
    const Fennick::GameSaveData& data = CurrentData();
    SignalBus::BossBeatedRecord.SetValue(Count(*this, "BossBeatedRecord", data.BossBeatedRecord));
    // An index past the list is normal (the list may have grown shorter) and is clamped there.
    const int currentLevel = Count(*this, "CurrentLevel", data.CurrentLevel);
    const int currentViewLevel = Count(*this, "CurrentViewLevel", data.CurrentViewLevel);
    LevelManager::Instance().Init(currentViewLevel, currentLevel);
}

void GameSaveLoader::OnBeforeSave() {
    Fennick::GameSaveData& data = MutableCurrentData();
    data.BossBeatedRecord = SignalBus::BossBeatedRecord.Value();
    LevelManager& levels = LevelManager::Instance();
    data.CurrentLevel = levels.CurrentLevelIndex();
    data.CurrentViewLevel = levels.CurrentLevelViewIndex();
}

} // namespace Tovarin::Quellbrand::GameManagement
