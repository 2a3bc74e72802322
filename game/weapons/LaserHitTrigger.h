// The receiving end of a laser beam: placed on anything a laser may hit, it decides whether the
// hit counts. A laser reports a hit at every refresh while its beam rests on the object.
#pragma once

#include "core/GameSignal.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class LaserBeam;

class LaserHitTrigger : public Engine::Behaviour {
public:
    // Runs after every accepted hit.
    Core::GameSignal<> OnHit;

    // OnHitBy decides and applies; OnHit runs only when it accepted. True when the hit counts.
    bool HitBy(LaserBeam& laser);

protected:
    virtual bool OnHitBy(LaserBeam& laser) = 0;
};

} // namespace Tovarin::Quellbrand
