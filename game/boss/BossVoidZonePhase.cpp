/*
 * Runs an attack as a batch of zones plus a routine that watches them. OnAttackBegin activates the
 * whole batch at once with accumulated delays, so ZoneWaiting only has to poll whether a zone is
 * still active. When none is, it calls StopAttack(); OnAttackStop ends the watch and clears the
 * batch.
 */
#include "game/boss/BossVoidZonePhase.h"

#include "core/utils/TransformExtensions.h"
#include "engine/log/Log.h"
#include "engine/world/World.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/HumanoidBossAnimation.h"

namespace Tovarin::Quellbrand {

HumanoidBossAnimation* BossVoidZonePhase::bossAnim() const {
    BossMain* boss = Boss.Get();
    BossAnimation* animation = boss ? boss->GetObserver<BossAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

void BossVoidZonePhase::Start() {
    if (!Settings)
        Engine::Log::Error("[BossVoidZonePhase] '" + GetGameObject().Path() +
                           "' has no Settings: its attack opens no zone");
}

void BossVoidZonePhase::Clear() {
    for (const auto& handle : SpawnedZones)
        if (VoidZone* zone = handle.Get()) {
            // The object lives on until the end of the frame, so its sequence is stopped
            // explicitly first.
            zone->Abort();
            GetWorld().Destroy(zone->GetGameObject());
        }
    SpawnedZones.clear();
}

void BossVoidZonePhase::OnAttackBegin() {
    Clear();
    if (HumanoidBossAnimation* anim = bossAnim())
        anim->ZoneAttack();
    Engine::Transform* pivot = SpawnPivot.Get();
    if (pivot)
        ::Core::TransformExtensions::SetEulerZ(*pivot, 0);

    if (Settings) {
        float globalDelay = 0;
        // Each zone gets the sum of the delays before its own: delays of 1, 2 and 3 pass 0, 1 and
        // 3.
        for (const VoidZoneData& data : Settings->Zones) {
            // A zone that could not be made keeps its place in the timing of those after it.
            if (VoidZone* zone = GetWorld().Instantiate(Settings->ZonePrefab, pivot)) {
                SpawnedZones.emplace_back(zone);
                zone->AngleOffset = 0;
                zone->Activate(data, globalDelay, nullptr);
            }
            globalDelay += data.Delay;
        }
    }
    // With no zones the watch still runs, and ends the attack at the first end of frame it
    // reaches.
    zoneWaitRoutine = StartRoutine(ZoneWaiting([this] { StopAttack(); }));
}

void BossVoidZonePhase::OnAttackStop() {
    if (zoneWaitRoutine.IsSet())
        StopRoutine(zoneWaitRoutine);
    zoneWaitRoutine = {};
    Clear();
}

Engine::Routine BossVoidZonePhase::ZoneWaiting(std::function<void()> onFinish) {
    for (;;) {
        co_await Engine::WaitForEndOfFrame{};
        bool anyActive = false;
        // A zone whose object is gone counts as finished, so it cannot hold the attack open.
        for (const auto& handle : SpawnedZones)
            if (VoidZone* zone = handle.Get(); zone && zone->IsActive())
                anyActive = true;
        if (!anyActive)
            break;
    }
    if (onFinish)
        onFinish();
}

} // namespace Tovarin::Quellbrand
