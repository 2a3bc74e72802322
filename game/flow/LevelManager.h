// Which level is current: the index into the level list (always clamped to the list), the count
// of levels advanced over the player's history, and an optional custom level that replaces the
// current one for the next load. Lives for the whole run.
#pragma once

#include "core/Singleton.h"
#include "game/flow/Level.h"
#include "game/flow/LevelBundle.h"

namespace Tovarin::Quellbrand::GameManagement {

class LevelManager : public Core::Singleton<LevelManager> {
public:
    // 0 without a bundle.
    int LevelsCount() const;
    // Within the list as it is now, even if the list shrank under the manager.
    int CurrentLevelIndex() const { return Clamped(currentLevelIndex); }
    int CurrentLevelViewIndex() const { return currentLevelViewIndex; }
    // None without a bundle (or with an empty list); else the level at CurrentLevelIndex.
    const Level* CurrentLevel() const;
    const Level* CurrentLevelCustom() const { return currentLevelCustom; }
    void SetCurrentLevelCustom(const Level* level) { currentLevelCustom = level; }

    // Note the order of the arguments. The index is clamped to the list; the view index is taken
    // as it is.
    void Init(int currentViewLevel, int currentLevel);
    // After a won level: one more level in the history (it stops at the largest int rather than
    // wrap), no custom level, the next index (the first after the last).
    void SetNextLevel();
    void SetLevel(int levelIndex);

    const LevelBundle* Bundle() const { return levelBundle; }
    // The index is clamped to the new list at once.
    void SetBundle(const LevelBundle* bundle);

    static void Describe(Engine::RecordBuilder<LevelManager>& t) { t.Field("LevelBundle", &LevelManager::levelBundle); }

private:
    // Below 0 becomes 0, else above the last index becomes the last.
    void SetCurrentLevelIndex(int index);
    int Clamped(int index) const;

    const LevelBundle* levelBundle = nullptr;
    int currentLevelIndex = 0;
    int currentLevelViewIndex = 0;
    const Level* currentLevelCustom = nullptr;
};

} // namespace Tovarin::Quellbrand::GameManagement
