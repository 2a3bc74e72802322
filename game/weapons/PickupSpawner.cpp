/*
 * Turns a collected pickup into a delayed return: its callback leads to ItemOnPickUp, which starts
 * a routine that waits and then calls Respawn. Positions and parent come from the currently
 * published fight scene; without one, SpawnAll places nothing. Pickups are held by handle, so one
 * destroyed in the meantime is passed over.
 */
#include "game/weapons/PickupSpawner.h"

#include "core/utils/IEnumerableExtensions.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/flow/FightScene.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

std::vector<Engine::Vector3> PickupSpawner::SpawnPositions() const {
    FightScene* scene = SignalBus::FightScene.Value().Get();
    return scene ? scene->BulletPickupSpawnPositions() : std::vector<Engine::Vector3>{};
}

Engine::Transform* PickupSpawner::SpawnPivot() const {
    FightScene* scene = SignalBus::FightScene.Value().Get();
    return scene ? scene->BulletPickupsPivot() : nullptr;
}

void PickupSpawner::Awake() {
    std::vector<Pickup*> below;
    GetGameObject().GetComponentsInChildren(below, false);
    SpawnedPickups.assign(below.begin(), below.end());
    if (AutoSpawn)
        SpawnAll();
    // The pickups may outlive the spawner (another scene's spawner, a test): a weak reference.
    Engine::Handle<PickupSpawner> self(this);
    // After SpawnAll, so that the pickups it has just added get the callback too.
    for (auto& h : SpawnedPickups)
        if (Pickup* pickup = h.Get())
            pickup->OnPickUp = [self](Pickup* collected) {
                if (PickupSpawner* spawner = self.Get())
                    spawner->ItemOnPickUp(collected);
            };
}

void PickupSpawner::SpawnAll() {
    for (const Engine::Vector3& position : SpawnPositions()) {
        // Drawn anew for each position, so one template can come up several times.
        const Engine::TemplateRef<Pickup> prefab = ::Core::IEnumerableExtensions::RandomElement(Prefabs);
        Pickup* pickup = GetWorld().Instantiate(prefab, position, Engine::Math::Identity(), SpawnPivot());
        if (pickup)
            SpawnedPickups.push_back(pickup);
    }
}

void PickupSpawner::DeleteAll() {
    for (auto& h : SpawnedPickups)
        if (Pickup* pickup = h.Get())
            GetWorld().Destroy(pickup->GetGameObject());
    SpawnedPickups.clear();
}

void PickupSpawner::ItemOnPickUp(Pickup* pickup) {
    if (!pickup)
        return;
    StartRoutine(RespawnAfterDelay(pickup, pickup->RespawnDelay));
}

Engine::Routine PickupSpawner::RespawnAfterDelay(Engine::Handle<Pickup> pickup, float delay) {
    co_await Engine::WaitForSeconds{delay};
    // DeleteAll may have destroyed the pickup during the wait; the handle is then empty and
    // nothing reappears.
    if (Pickup* p = pickup.Get())
        p->Respawn();
}

} // namespace Tovarin::Quellbrand
