/*
 * Keeps the current position in the level list and moves it on after a win. Changes of the index
 * pass through SetCurrentLevelIndex, and reads clamp it again because the bundle can change
 * underneath. The view index is separate and is never limited by the list.
 */
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <limits>

namespace Tovarin::Quellbrand::GameManagement {

int LevelManager::LevelsCount() const { return levelBundle ? static_cast<int>(levelBundle->Levels.size()) : 0; }

const Level* LevelManager::CurrentLevel() const {
    // An empty list needs its own test, because CurrentLevelIndex gives 0 even then. The returned
    // pointer refers into the bundle's vector and is valid only while that vector is unchanged.
    if (!levelBundle || levelBundle->Levels.empty())
        return nullptr;
    return &levelBundle->Levels[static_cast<size_t>(CurrentLevelIndex())];
}

void LevelManager::SetBundle(const LevelBundle* bundle) {
    levelBundle = bundle;
    SetCurrentLevelIndex(currentLevelIndex);
}

int LevelManager::Clamped(int index) const {
    int last = LevelsCount() - 1;
    if (index < 0)
        return 0;
    // With no levels last is -1, and the max turns that into 0.
    if (index > last)
        return std::max(0, last);
    return index;
}

void LevelManager::SetCurrentLevelIndex(int index) { currentLevelIndex = Clamped(index); }

void LevelManager::Init(int currentViewLevel, int currentLevel) {
    SetCurrentLevelIndex(std::clamp(currentLevel, 0, std::max(0, LevelsCount())));
    currentLevelViewIndex = currentViewLevel;
}

void LevelManager::SetNextLevel() {
    if (currentLevelViewIndex < std::numeric_limits<int>::max())
        currentLevelViewIndex += 1;
    currentLevelCustom = nullptr;
    const int index = CurrentLevelIndex();
    // With three levels, index 2 wraps to 0. With none, 1 is passed on and clamped back to 0.
    if (LevelsCount() == index + 1)
        SetCurrentLevelIndex(0);
    else
        SetCurrentLevelIndex(index + 1);
}

void LevelManager::SetLevel(int levelIndex) {
    currentLevelCustom = nullptr;
    SetCurrentLevelIndex(levelIndex);
}

} // namespace Tovarin::Quellbrand::GameManagement
