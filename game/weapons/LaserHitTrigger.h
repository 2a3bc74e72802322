// The receiving end of a laser beam: placed on anything a laser may hit, it decides whether the
// hit counts. A laser reports a hit at every refresh while its beam rests on the object.
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class LaserBeam;

class LaserHitTrigger : public Engine::Behaviour {
public:
    // Runs after every accepted hit: wired in the data, listened to by code.
    Core::WiredSignal<> OnHit;

    // OnHitBy decides and applies; OnHit runs only when it accepted. True when the hit counts.
    bool HitBy(LaserBeam& laser);

    // A receiver's own Describe starts with t.Base<LaserHitTrigger>(), so that its data can wire OnHit.
    static void Describe(Engine::RecordBuilder<LaserHitTrigger>& t) {
        t.Field("OnHit", &LaserHitTrigger::OnHit);
    }

protected:
    virtual bool OnHitBy(LaserBeam& laser) = 0;
};

} // namespace Tovarin::Quellbrand
