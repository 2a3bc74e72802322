// The one rule by which the boss's bombs, beams and zones reach the stickman: one hit kills it.
// A dead stickman refuses further hits (a bomb flies on through the body); an immortal one accepts
// them and lives.
#pragma once

#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

// True when the hit counts. Without a stickman nothing is hit.
inline bool StickmanTakesHit(StickmanMain* stickman) {
    if (!stickman || !stickman->IsAlive())
        return false;
    if (!stickman->Immortal)
        stickman->Death();
    return true;
}

} // namespace Tovarin::Quellbrand
