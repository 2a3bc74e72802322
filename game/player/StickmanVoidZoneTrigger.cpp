/*
 * Answers any void zone alike, leaving the outcome to the StickmanTakesHit rule.
 */
#include "game/player/StickmanVoidZoneTrigger.h"

#include "game/player/StickmanHitRule.h"

namespace Tovarin::Quellbrand {

bool StickmanVoidZoneTrigger::OnHitBy(VoidZone&) { return StickmanTakesHit(Stickman.Get()); }

} // namespace Tovarin::Quellbrand
