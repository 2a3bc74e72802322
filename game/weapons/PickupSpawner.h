// Fills the fight scene with pickups at the spawn positions the scene provides, and brings every
// pickup it manages back a while after it was collected.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "game/weapons/Pickup.h"

#include <vector>

namespace Tovarin::Quellbrand {

class PickupSpawner : public Engine::Behaviour {
public:
    bool AutoSpawn = false; // spawn on creation
    // One is picked at random for every position; must not be empty when spawning.
    std::vector<Engine::TemplateRef<Pickup>> Prefabs;
    // Every pickup the spawner manages.
    std::vector<Engine::Handle<Pickup>> SpawnedPickups;

    // The current fight scene's bullet-pickup positions (empty without a scene or placer), and the
    // placer's object, under which spawned pickups go.
    std::vector<Engine::Vector3> SpawnPositions() const;
    Engine::Transform* SpawnPivot() const;

    // On creation: manages the active pickups below it, spawns when AutoSpawn (the fight scene
    // must already be published), then hands every managed pickup its respawn callback.
    void Awake() override;

    // One random template per position, in list order, with no rotation, under SpawnPivot.
    void SpawnAll();
    void DeleteAll();
    // The pickup vanished: it reappears RespawnDelay seconds from now.
    void ItemOnPickUp(Pickup* pickup);

    static void Describe(Engine::RecordBuilder<PickupSpawner>& t) {
        t.Field("AutoSpawn", &PickupSpawner::AutoSpawn);
        t.Field("Prefabs", &PickupSpawner::Prefabs);
    }

private:
    Engine::Routine RespawnAfterDelay(Engine::Handle<Pickup> pickup, float delay);
};

} // namespace Tovarin::Quellbrand
