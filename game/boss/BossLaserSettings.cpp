/*
 * Exposes a laser sweep's tuning to data and estimates its turning time.
 */
#include "game/boss/BossLaserSettings.h"

#include "game/weapons/LaserBeam.h"

#include <cmath>

namespace Tovarin::Quellbrand {

float BossLaserSettings::expectedDuration() const {
    // With the defaults, 45 / 30 = 1.5 seconds to the start plus 90 / 10 = 9 across.
    return std::abs(AngleFromTarget / PrepareRotateSpeed) + std::abs(2 * AngleFromTarget / RotateSpeed);
}

void BossLaserSettings::Describe(Engine::RecordBuilder<BossLaserSettings>& t) {
    t.Field("LaserPrefab", &BossLaserSettings::LaserPrefab);
    t.Field("PrepareRotateSpeed", &BossLaserSettings::PrepareRotateSpeed);
    t.Field("RotateSpeed", &BossLaserSettings::RotateSpeed);
    t.Field("AngleFromTarget", &BossLaserSettings::AngleFromTarget);
}

} // namespace Tovarin::Quellbrand
