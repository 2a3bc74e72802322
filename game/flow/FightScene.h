// A level scene's anchors: where spawned things go, where the boss stands, the ring the player
// may move in, and where ammunition pickups spawn. Publishes itself on the signal bus when the
// level scene is created.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"

#include <vector>

namespace Tovarin::Quellbrand {

class MoveZone;
class ConcetricSpawnGenerator;

class FightScene : public Engine::Behaviour {
public:
    Engine::Handle<Engine::Transform> SpawnParent; // parent of bullets, effects and labels
    Engine::Handle<Engine::Transform> BossPivot;   // where the boss manager places the boss
    Engine::Handle<Engine::Transform> PlayerPivot; // the player's anchor
    Engine::Handle<MoveZone> PlayerMoveZone;
    Engine::Handle<ConcetricSpawnGenerator> BulletPickupPlacer;

    // The placer's object, or none.
    Engine::Transform* BulletPickupsPivot() const;
    // The placer's spawn positions, or an empty list when there is no placer.
    std::vector<Engine::Vector3> BulletPickupSpawnPositions() const;

    // SignalBus.FightScene := this; SignalBus.DefaultSpawnParent := SpawnParent.
    void Awake() override;

    static void Describe(Engine::RecordBuilder<FightScene>& t);
};

} // namespace Tovarin::Quellbrand
