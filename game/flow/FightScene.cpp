/*
 * Hands the level scene's anchors to the rest of the game: Awake publishes the scene and its spawn
 * parent on the signal bus, while the pickup getters look the placer up on each call.
 */
#include "game/flow/FightScene.h"

#include "game/flow/ConcetricSpawnGenerator.h"
#include "game/flow/MoveZone.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

void FightScene::Describe(Engine::RecordBuilder<FightScene>& t) {
    t.Field("SpawnParent", &FightScene::SpawnParent);
    t.Field("BossPivot", &FightScene::BossPivot);
    t.Field("PlayerPivot", &FightScene::PlayerPivot);
    t.Field("PlayerMoveZone", &FightScene::PlayerMoveZone);
    t.Field("BulletPickupPlacer", &FightScene::BulletPickupPlacer);
}

void FightScene::Awake() {
    SignalBus::FightScene.SetValue(this);
    SignalBus::DefaultSpawnParent.SetValue(SpawnParent);
}

Engine::Transform* FightScene::BulletPickupsPivot() const {
    ConcetricSpawnGenerator* placer = BulletPickupPlacer.Get();
    return placer ? &placer->GetTransform() : nullptr;
}

std::vector<Engine::Vector3> FightScene::BulletPickupSpawnPositions() const {
    ConcetricSpawnGenerator* placer = BulletPickupPlacer.Get();
    // Returned by value, so a caller may change its list without touching the points stored in the
    // placer.
    return placer ? placer->SpawnPositions : std::vector<Engine::Vector3>{};
}

} // namespace Tovarin::Quellbrand
