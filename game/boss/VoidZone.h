// A deadly zone of the boss's void-zone attack: a wedge on the ground with its point at the zone's
// position and no outer limit. Once active it hits, at every damage tick, each registered
// VoidZoneHitTrigger whose bearing lies within the wedge.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class VoidZone : public Engine::Behaviour {};

} // namespace Tovarin::Quellbrand
