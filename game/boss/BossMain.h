// The boss actor. It has no hit points of its own (its health is its weak parts'); everything it
// does lives in its observers. Creation publishes it as the current boss; its death ends the fight.
#pragma once

#include "core/Actor.h"
#include "game/boss/BossSettings.h"

namespace Tovarin::Quellbrand {

class BossMain : public Core::Actor {
public:
    // The tuning record: the settings asset's own record, not a copy. Null until created, and when
    // the boss has no settings (a data error, logged).
    const BossData* Data() const { return data; }
    const BossSettings* Settings() const { return settings; }

    // The actor's creation, then SignalBus.CurrentBoss := this, then Data. Observers must not read
    // Data in their OnCreate.
    void Awake() override;
    // The actor's respawn, then SignalBus.BossRespawned.
    void Respawn() override;
    // The actor's death, then SignalBus.BossDead.
    void Death() override;

    static void Describe(Engine::RecordBuilder<BossMain>& t) {
        t.Base<Core::Actor>();
        t.Field("settings", &BossMain::settings);
    }

private:
    const BossSettings* settings = nullptr;
    const BossData* data = nullptr;
};

} // namespace Tovarin::Quellbrand
