// Creates the level's boss from the first boss kind's template on the scene's first frame: under
// the fight scene's boss pivot, or at the scene root when there is no fight scene.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "game/boss/BossSettings.h"

#include <vector>

namespace Tovarin::Quellbrand {

class BossMain;

class BossManager : public Engine::Behaviour {
public:
    // Only the first entry is used.
    std::vector<const BossSettings*> Bosses;

    // Reads and writes SignalBus.CurrentBoss.
    BossMain* CurrentBoss() const;
    void SetCurrentBoss(BossMain* boss);
    // The fight scene's boss pivot, or none when the catalogue holds no fight scene.
    Engine::Transform* SpawnParent() const;

    void Start() override;

    static void Describe(Engine::RecordBuilder<BossManager>& t) { t.Field("Bosses", &BossManager::Bosses); }
};

} // namespace Tovarin::Quellbrand
