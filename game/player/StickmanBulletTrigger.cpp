/*
 * Hands a bomb's contact to the hit rule shared with lasers.
 */
#include "game/player/StickmanBulletTrigger.h"

#include "game/player/StickmanHitRule.h"

namespace Tovarin::Quellbrand {

bool StickmanBulletTrigger::OnHitBy(Bullet&) { return StickmanTakesHit(Stickman.Get()); }

} // namespace Tovarin::Quellbrand
