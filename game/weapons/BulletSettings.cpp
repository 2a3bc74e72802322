/*
 * Binds a bullet kind's template and flight record to their names in the data.
 */
#include "game/weapons/BulletSettings.h"

#include "game/weapons/Bullet.h"

namespace Tovarin::Quellbrand {

void BulletSettings::Describe(Engine::RecordBuilder<BulletSettings>& t) {
    t.Field("Prefab", &BulletSettings::Prefab);
    t.Field("Data", &BulletSettings::Data);
}

} // namespace Tovarin::Quellbrand
