// A boss kind: the object template the boss is built from and its tuning record.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

namespace Tovarin::Quellbrand {

class BossMain;

struct BossData {
    bool StopAttackOnHit = false; // every hit on a weak part stops the running attack phase
    float RotationSpeed = 10;     // degrees per second while facing the player
    float AttackModeDelay = 1;    // least seconds between the end of one attack phase and the next

    static void Describe(Engine::RecordBuilder<BossData>& t) {
        t.Field("StopAttackOnHit", &BossData::StopAttackOnHit);
        t.Field("RotationSpeed", &BossData::RotationSpeed);
        t.Field("AttackModeDelay", &BossData::AttackModeDelay);
    }
};

class BossSettings : public Engine::SettingsAsset {
public:
    Engine::TemplateRef<BossMain> Prefab;
    BossData Data;

    static void Describe(Engine::RecordBuilder<BossSettings>& t) {
        t.Field("Prefab", &BossSettings::Prefab);
        t.Field("Data", &BossSettings::Data);
    }
};

} // namespace Tovarin::Quellbrand
