// A gun kind's tuning: pacing, magazine size and reload. Shared by every gun that names the asset;
// the gun reads it and never writes it. Which bullet a gun fires is not part of it.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/assets/SettingsAsset.h"

namespace Tovarin::Quellbrand {

struct GunData {
    float Cooldown = 0.2f;    // least seconds between two shots
    int BulletsAmount = 10;   // magazine size
    bool InfiniteAmmo = true; // starts full and refills itself after the magazine empties
    float ReloadDuration = 0; // seconds the automatic refill takes

    static void Describe(Engine::RecordBuilder<GunData>& t) {
        t.Field("Cooldown", &GunData::Cooldown);
        t.Field("BulletsAmount", &GunData::BulletsAmount);
        t.Field("InfiniteAmmo", &GunData::InfiniteAmmo);
        t.Field("ReloadDuration", &GunData::ReloadDuration);
    }
};

class GunSettings : public Engine::SettingsAsset {
public:
    GunData Data;

    static void Describe(Engine::RecordBuilder<GunSettings>& t) { t.Field("Data", &GunSettings::Data); }
};

} // namespace Tovarin::Quellbrand
