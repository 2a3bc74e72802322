// The stickman's tuning record, kept for settings that may carry it; the game reads none of it.
#pragma once

#include "engine/assets/Reflection.h"

namespace Tovarin::Quellbrand {

struct StickmanData {
    bool IsImmortal = false;
    float RunSpeedMultiplier = 1;

    static void Describe(Engine::RecordBuilder<StickmanData>& t) {
        t.Field("IsImmortal", &StickmanData::IsImmortal);
        t.Field("RunSpeedMultiplier", &StickmanData::RunSpeedMultiplier);
    }
};

} // namespace Tovarin::Quellbrand
