// Loads a level's scene by the file name of its path, replacing every loaded scene except the
// objects kept across loads. The load completes at a later frame. Lives for the whole run.
#pragma once

#include "core/Singleton.h"
#include "game/flow/Level.h"

#include <string>

namespace Tovarin::Quellbrand::GameManagement {

class LevelLoader : public Core::Singleton<LevelLoader> {
public:
    std::string LobbyScenePath = "Scenes/Level.json";

    // True once a level scene has been requested.
    bool IsLoaded() const { return isLoaded; }
    // The scene requested last.
    const std::string& CurrentLevelScene() const { return currentLevelScene; }

    // False (with an error) when there is no level or its scene is missing or broken; the scenes
    // loaded before stay.
    bool LoadLevel(const Level* level);
    // The game never calls it.
    void LoadLobby();

    static void Describe(Engine::RecordBuilder<LevelLoader>& t) {
        t.Field("LobbyScenePath", &LevelLoader::LobbyScenePath);
    }

private:
    bool Load(const std::string& scenePath);

    bool isLoaded = false;
    std::string currentLevelScene;
};

} // namespace Tovarin::Quellbrand::GameManagement
