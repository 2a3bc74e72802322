// The void-zone attack: the boss opens the zones of its settings asset one after another on the
// ground around itself (each warns, then damages everything registered inside its wedge), and the
// phase ends at the end of the frame in which the last zone has finished. Stopping it early, in
// any stage, removes every zone at once.
//
// What the boss template gives the phase (a component on the boss's object or below it):
// - Settings: a VoidZonesSettings asset with the zone template and the zones.
// - SpawnPivot: the object the zones are created under, where the wedges' points lie. It should
//   not turn with the boss (keep it off BossMovement.RotatePivot) and should be turned (90, 0, 0):
//   the phase zeroes its world z angle, and the zones' wedges are laid out in its plane (see
//   VoidZone).
// - The boss needs a BossAnimation (the "ZoneAttack" trigger) to show the attack.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Transform.h"
#include "engine/routine/Routine.h"
#include "game/boss/BossAttackPhase.h"
#include "game/boss/VoidZone.h"
#include "game/boss/VoidZonesSettings.h"

#include <functional>
#include <vector>

namespace Tovarin::Quellbrand {

class HumanoidBossAnimation;

class BossVoidZonePhase : public BossAttackPhase {
public:
    const VoidZonesSettings* Settings = nullptr;
    Engine::Handle<Engine::Transform> SpawnPivot;
    // The zones of the current attack, in the settings' order.
    std::vector<Engine::Handle<VoidZone>> SpawnedZones;

    // The boss's animation wrapper, through the boss's observers; null without one.
    HumanoidBossAnimation* bossAnim() const;

    // Every zone's sequence stops and its object is removed (at the end of the frame); the list
    // empties.
    void Clear();

    // Before the first frame, once the boss is built: a phase without settings is reported.
    void Start() override;

    static void Describe(Engine::RecordBuilder<BossVoidZonePhase>& t) {
        t.Field("Settings", &BossVoidZonePhase::Settings);
        t.Field("SpawnPivot", &BossVoidZonePhase::SpawnPivot);
    }

protected:
    // Clears what an earlier attack left, fires the zone-attack animation, levels the spawn pivot,
    // creates and activates every zone with the delays added up along the list, and starts
    // watching for the end.
    void OnAttackBegin() override;
    // Also an outside stop: the watch ends and every zone goes, whatever its stage.
    void OnAttackStop() override;

private:
    // At the end of every frame: once no zone is active, onFinish.
    Engine::Routine ZoneWaiting(std::function<void()> onFinish);

    Engine::RoutineHandle zoneWaitRoutine;
};

} // namespace Tovarin::Quellbrand
