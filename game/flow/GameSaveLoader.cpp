#include "game/flow/GameSaveLoader.h"

#include "game/flow/LevelManager.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::GameManagement {

void GameSaveLoader::OnAfterLoad() {
    const Fennick::GameSaveData& data = CurrentData();
    SignalBus::BossBeatedRecord.SetValue(data.BossBeatedRecord);
    LevelManager::Instance().Init(data.CurrentViewLevel, data.CurrentLevel);
}

void GameSaveLoader::OnBeforeSave() {
    Fennick::GameSaveData& data = MutableCurrentData();
    data.BossBeatedRecord = SignalBus::BossBeatedRecord.Value();
    LevelManager& levels = LevelManager::Instance();
    data.CurrentLevel = levels.CurrentLevelIndex();
    data.CurrentViewLevel = levels.CurrentLevelViewIndex();
}

} // namespace Tovarin::Quellbrand::GameManagement
