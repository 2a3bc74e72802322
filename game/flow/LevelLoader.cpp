/*
 * Turns a level's path into a scene name and asks the world to load it, with one private method
 * serving both levels and the lobby.
 */
#include "game/flow/LevelLoader.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"

namespace Tovarin::Quellbrand::GameManagement {

bool LevelLoader::Load(const std::string& scenePath) {
    Level path;
    path.ScenePath = scenePath;
    std::string name = path.SceneName();
    if (!GetWorld().LoadScene(name))
        return false;
    // Reached only when the world accepted the request, so a refused one leaves the previous name
    // in place.
    currentLevelScene = name;
    return true;
}

bool LevelLoader::LoadLevel(const Level* level) {
    if (!level) {
        Engine::Log::Error("[LevelLoader] There is no level to load: the level list is empty or missing");
        return false;
    }
    const bool isRequested = Load(level->ScenePath);
    isLoaded = true;
    return isRequested;
}

void LevelLoader::LoadLobby() { Load(LobbyScenePath); }

} // namespace Tovarin::Quellbrand::GameManagement
