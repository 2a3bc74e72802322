// The stickman's receiver of the boss's void zones: registered while enabled, so every zone tests
// the stickman's position at each tick. One hit kills; a dead stickman refuses further ticks.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/boss/VoidZoneHitTrigger.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class VoidZone;

class StickmanVoidZoneTrigger : public VoidZoneHitTrigger {
public:
    Engine::Handle<StickmanMain> Stickman;

    static void Describe(Engine::RecordBuilder<StickmanVoidZoneTrigger>& t) {
        t.Base<VoidZoneHitTrigger>();
        t.Field("Stickman", &StickmanVoidZoneTrigger::Stickman);
    }

protected:
    // Refused while the stickman is dead; otherwise it dies unless immortal, and the hit counts.
    bool OnHitBy(VoidZone& zone) override;
};

} // namespace Tovarin::Quellbrand
