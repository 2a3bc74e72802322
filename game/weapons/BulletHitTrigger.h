// The receiving end of a bullet: placed on anything a bullet may hit, it decides whether the hit
// counts. A refused hit did not happen, and the bullet flies on through.
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

namespace Tovarin::Quellbrand {

class Bullet;

class BulletHitTrigger : public Engine::Behaviour {
public:
    // Runs after every accepted hit (sounds, effects): wired in the data, listened to by code.
    Core::WiredSignal<> OnHit;

    // OnHitBy decides and applies; OnHit runs only when it accepted. True when the hit counts.
    bool HitBy(Bullet& bullet);

    // A receiver's own Describe starts with t.Base<BulletHitTrigger>(), so that its data can wire OnHit.
    static void Describe(Engine::RecordBuilder<BulletHitTrigger>& t) {
        t.Field("OnHit", &BulletHitTrigger::OnHit);
    }

protected:
    virtual bool OnHitBy(Bullet& bullet) = 0;
};

} // namespace Tovarin::Quellbrand
