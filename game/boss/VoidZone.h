// A deadly zone of the boss's void-zone attack: a wedge on the ground with its point at the zone's
// position and no outer limit. Once activated it waits its delay, warns for a while, then hits
// every registered VoidZoneHitTrigger whose bearing lies within the wedge, in short ticks, and
// finishes. It finds its targets through the triggers' shared list, without physics.
//
// The zone template: a VoidZone on its root, and a RotatePivot below it whose local z rotation is
// set to the zone's Angle. The wedge visual goes under RotatePivot so that this rotation shows it
// at the bearing the hit test uses (bearings run from +x towards +z): with the phase's SpawnPivot
// turned (90, 0, 0), RotatePivot's z axis points down and its local +x is the wedge's centre line.
// Its looks for the warning and the damaging period are calls wired on OnPrepare and OnActivate
// (switching the warning and the burst objects on, say).
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "engine/routine/Routine.h"
#include "game/boss/VoidZoneHitTrigger.h"
#include "game/boss/VoidZonesSettings.h"

#include <functional>
#include <vector>

namespace Tovarin::Quellbrand {

class VoidZone : public Engine::Behaviour {
public:
    // When the warning begins: the data's wired calls (the warning look), then code's listeners.
    Core::WiredSignal<> OnPrepare;
    // When damaging begins, just before the first tick.
    Core::WiredSignal<> OnActivate;
    // Turned to the zone's angle about its local z axis.
    Engine::Handle<Engine::Transform> RotatePivot;
    // Seconds between damage ticks.
    float AttackRate = 0.1f;

    // True from Activate until the zone has finished (also while it waits and warns).
    bool IsActive() const { return isActive; }
    const VoidZoneData& Data() const { return data; }
    // Degrees added to Data().Angle in the hit test.
    float AngleOffset = 0;

    // Starts the zone afresh: stops a running sequence, takes `zone`, turns RotatePivot to its
    // angle (its other local angles kept) and starts the sequence, which waits globalDelay plus
    // the zone's own delay, warns, damages, and calls onFinish (when given) once finished.
    void Activate(const VoidZoneData& zone, float globalDelay, std::function<void()> onFinish);
    // Stops the sequence where it is; IsActive stays as it was.
    void Abort();
    // One damage tick: every registered trigger inside the wedge is hit once.
    void ApplyDamage();

    // Switched off: the sequence stops unfinished, and the zone stays active.
    void OnDisable() override;

    static void Describe(Engine::RecordBuilder<VoidZone>& t) {
        t.Field("OnPrepare", &VoidZone::OnPrepare);
        t.Field("OnActivate", &VoidZone::OnActivate);
        t.Field("RotatePivot", &VoidZone::RotatePivot);
        t.Field("AttackRate", &VoidZone::AttackRate);
    }

private:
    Engine::Routine ZoneEffectAndDamaging(float globalDelay, std::function<void()> onFinish);

    bool isActive = false;
    VoidZoneData data;
    Engine::RoutineHandle zoneRoutine;
    // The triggers of the tick being dealt; kept to reuse its storage.
    std::vector<Engine::Handle<VoidZoneHitTrigger>> tickTargets;
};

} // namespace Tovarin::Quellbrand
