/*
 * Passes a beam's hit to the rule that bombs also use.
 */
#include "game/player/StickmanLaserTrigger.h"

#include "game/player/StickmanHitRule.h"

namespace Tovarin::Quellbrand {

bool StickmanLaserTrigger::OnHitBy(LaserBeam&) { return StickmanTakesHit(Stickman.Get()); }

} // namespace Tovarin::Quellbrand
