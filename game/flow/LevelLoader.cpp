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
    currentLevelScene = name;
    return true;
}

void LevelLoader::LoadLevel(const Level* level) {
    if (!level) {
        Engine::Log::Error("[LevelLoader] There is no level to load: the level list is empty or missing");
        return;
    }
    Load(level->ScenePath);
    isLoaded = true;
}

void LevelLoader::LoadLobby() { Load(LobbyScenePath); }

} // namespace Tovarin::Quellbrand::GameManagement
