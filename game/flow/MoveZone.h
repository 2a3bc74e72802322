// Where the player may stand: a zone maps a wanted position to the nearest allowed one. The
// player's movement asks it every step; the zone itself moves nothing.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class MoveZone : public Engine::Behaviour {
public:
    ~MoveZone() override;
    virtual Engine::Vector3 ProceedPosition(Engine::Vector3 point) const = 0;
};

} // namespace Tovarin::Quellbrand
