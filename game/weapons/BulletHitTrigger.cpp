/*
 * Asks the receiver's own check first and signals listeners only after acceptance.
 */
#include "game/weapons/BulletHitTrigger.h"

namespace Tovarin::Quellbrand {

bool BulletHitTrigger::HitBy(Bullet& bullet) {
    if (!OnHitBy(bullet))
        return false;
    OnHit.Raise();
    return true;
}

} // namespace Tovarin::Quellbrand
