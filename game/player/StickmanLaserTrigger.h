// The stickman's receiver of the boss's laser beams, on the stickman's collider so that a beam's
// ray cast finds it. One hit kills; a beam resting on a dead stickman reports hits that are refused.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/player/StickmanMain.h"
#include "game/weapons/LaserHitTrigger.h"

namespace Tovarin::Quellbrand {

class LaserBeam;

class StickmanLaserTrigger : public LaserHitTrigger {
public:
    Engine::Handle<StickmanMain> Stickman;

    static void Describe(Engine::RecordBuilder<StickmanLaserTrigger>& t) {
        t.Base<LaserHitTrigger>();
        t.Field("Stickman", &StickmanLaserTrigger::Stickman);
    }

protected:
    // Refused while the stickman is dead; otherwise it dies unless immortal, and the hit counts.
    bool OnHitBy(LaserBeam& laser) override;
};

} // namespace Tovarin::Quellbrand
