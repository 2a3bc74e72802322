/*
 * Turns the first entry of Bosses into a live boss: Start checks the list, instantiates the prefab
 * under SpawnParent(), publishes the result on the signal bus and respawns it. The bus alone holds
 * the current boss, so the accessors keep no copy here.
 */
#include "game/flow/BossManager.h"

#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/boss/BossMain.h"
#include "game/flow/FightScene.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

BossMain* BossManager::CurrentBoss() const { return SignalBus::CurrentBoss.Value().Get(); }

void BossManager::SetCurrentBoss(BossMain* boss) { SignalBus::CurrentBoss.SetValue(boss); }

Engine::Transform* BossManager::SpawnParent() const {
    FightScene* scene = SignalBus::FightScene.Value().Get();
    return scene ? scene->BossPivot.Get() : nullptr;
}

void BossManager::Start() {
    if (Bosses.empty() || !Bosses.front()) {
        Engine::Log::Error("[BossManager] on '" + GetGameObject().Path() + "' has no boss settings to create a boss from");
        return;
    }
    BossMain* boss = GetWorld().Instantiate(Bosses.front()->Prefab, SpawnParent());
    if (!boss) {
        Engine::Log::Error("[BossManager] the boss template of [" + Bosses.front()->Name() +
                           "] has no BossMain on its root");
        return;
    }
    // Published before Respawn(), so code that runs during the respawn can already find this boss
    // on the bus.
    SetCurrentBoss(boss);
    boss->Respawn();
}

} // namespace Tovarin::Quellbrand
