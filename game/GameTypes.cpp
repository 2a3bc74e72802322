#include "game/GameTypes.h"

#include "core/CoreTypes.h"
#include "engine/EngineTypes.h"
#include "engine/assets/Reflection.h"
#include "engine/services/PublisherKit.h"
#include "game/boss/BossMain.h"
#include "game/boss/BossSettings.h"
#include "game/flow/ApplicationStates.h"
#include "game/flow/BossBeatCounter.h"
#include "game/flow/BossManager.h"
#include "game/flow/ConcentricMoveZone.h"
#include "game/flow/ConcetricSpawnGenerator.h"
#include "game/flow/FightScene.h"
#include "game/flow/FightSceneLogic.h"
#include "game/flow/GameAdsManager.h"
#include "game/flow/GameSaveLoader.h"
#include "game/flow/LevelBundle.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlumoEventManager.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

void RegisterGameTypes() {
    Engine::RegisterEngineTypes();
    Core::RegisterCoreTypes();
    auto& r = Engine::TypeRegistry::Global();
    r.RegisterSettings<Engine::HouseAdSettings>("HouseAdSettings");

    using namespace GameManagement;
    r.RegisterSettings<LevelBundle>("LevelBundle");
    r.RegisterComponent<LevelManager>("LevelManager");
    r.RegisterComponent<LevelLoader>("LevelLoader");
    r.RegisterComponent<GameSaveLoader>("GameSaveLoader");
    r.RegisterComponent<BossBeatCounter>("BossBeatCounter");
    r.RegisterComponent<GameAdsManager>("GameAdsManager");
    r.RegisterComponent<PlumoEventManager>("PlumoEventManager");

    using namespace States;
    r.RegisterComponent<LoadingState>("LoadingState");
    r.RegisterComponent<LobbyState>("LobbyState");
    r.RegisterComponent<LevelLoadState>("LevelLoadState");
    r.RegisterComponent<LevelStartState>("LevelStartState");
    r.RegisterComponent<LevelState>("LevelState");
    r.RegisterComponent<LevelFinishState>("LevelFinishState");

    r.RegisterComponent<FightScene>("FightScene");
    r.RegisterComponent<FightSceneLogic>("FightSceneLogic");
    r.RegisterComponent<BossManager>("BossManager");
    r.RegisterComponent<ConcentricMoveZone>("ConcentricMoveZone");
    r.RegisterComponent<ConcetricSpawnGenerator>("ConcetricSpawnGenerator");

    r.RegisterSettings<BossSettings>("BossSettings");
    r.RegisterComponent<BossMain>("BossMain");
    r.RegisterComponent<StickmanMain>("StickmanMain");
}

} // namespace Tovarin::Quellbrand
