#include "game/flow/LevelManager.h"

#include <algorithm>

namespace Tovarin::Quellbrand::GameManagement {

int LevelManager::LevelsCount() const { return levelBundle ? static_cast<int>(levelBundle->Levels.size()) : 0; }

const Level* LevelManager::CurrentLevel() const {
    if (!levelBundle || levelBundle->Levels.empty())
        return nullptr;
    return &levelBundle->Levels[currentLevelIndex];
}

void LevelManager::SetCurrentLevelIndex(int index) {
    int last = LevelsCount() - 1;
    if (index < 0)
        index = 0;
    else if (index > last)
        index = std::max(0, last);
    currentLevelIndex = index;
}

void LevelManager::Init(int currentViewLevel, int currentLevel) {
    SetCurrentLevelIndex(std::clamp(currentLevel, 0, std::max(0, LevelsCount())));
    currentLevelViewIndex = currentViewLevel;
}

void LevelManager::SetNextLevel() {
    currentLevelViewIndex += 1;
    currentLevelCustom = nullptr;
    if (LevelsCount() == currentLevelIndex + 1)
        SetCurrentLevelIndex(0);
    else
        SetCurrentLevelIndex(currentLevelIndex + 1);
}

void LevelManager::SetLevel(int levelIndex) {
    currentLevelCustom = nullptr;
    SetCurrentLevelIndex(levelIndex);
}

} // namespace Tovarin::Quellbrand::GameManagement
