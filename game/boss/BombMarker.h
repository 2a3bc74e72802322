// The ground marker of a bomb in flight: placed where the bomb will land and removed when the bomb
// dies, so the player sees where not to stand. Its template carries the looks; the component has
// no behaviour and only names the template's kind.
#pragma once

#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class BombMarker : public Engine::Behaviour {};

} // namespace Tovarin::Quellbrand
