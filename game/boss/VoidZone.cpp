#include "game/boss/VoidZone.h"

#include "core/utils/TransformExtensions.h"
#include "engine/log/Log.h"
#include "game/boss/VoidZoneHelper.h"

namespace Tovarin::Quellbrand {

void VoidZone::Activate(const VoidZoneData& zone, float globalDelay, std::function<void()> onFinish) {
    Abort();
    data = zone;
    isActive = true;
    if (Engine::Transform* pivot = RotatePivot.Get())
        ::Core::TransformExtensions::SetLocalEulerZ(*pivot, data.Angle);
    if (AttackRate <= 0)
        Engine::Log::Error("[VoidZone] '" + GetGameObject().Path() +
                           "' has an AttackRate of 0 or less: its damaging never ends");
    zoneRoutine = StartRoutine(ZoneEffectAndDamaging(globalDelay, std::move(onFinish)));
}

void VoidZone::Abort() {
    if (zoneRoutine.IsSet())
        StopRoutine(zoneRoutine);
    zoneRoutine = {};
}

void VoidZone::OnDisable() { Abort(); }

Engine::Routine VoidZone::ZoneEffectAndDamaging(float globalDelay, std::function<void()> onFinish) {
    isActive = true;
    co_await Engine::WaitForSeconds{globalDelay + data.Delay};
    OnPrepare.Raise();
    co_await Engine::WaitForSeconds{data.PrepareDuration};
    OnActivate.Raise();
    // Counted up in single precision, as the tick count depends on it: 0.5 s at 0.1 s is 5 ticks.
    float elapsed = 0;
    while (elapsed < data.AttackDuration) {
        elapsed += AttackRate;
        ApplyDamage();
        co_await Engine::WaitForSeconds{AttackRate};
    }
    isActive = false;
    if (onFinish)
        onFinish();
}

void VoidZone::ApplyDamage() {
    // A hit may switch triggers off (the dead player's object) and so take them out of the shared
    // list while this walks it: the walk goes over a copy, and a trigger that left the list
    // meanwhile is passed over.
    tickTargets.assign(VoidZoneHitTrigger::FireablesList.begin(), VoidZoneHitTrigger::FireablesList.end());
    const Engine::Vector3 position = GetTransform().Position();
    for (const auto& handle : tickTargets) {
        VoidZoneHitTrigger* trigger = handle.Get();
        if (!trigger || !trigger->IsActiveAndEnabled())
            continue;
        if (VoidZoneHelper::IsInsideZone(data, AngleOffset, position, trigger->GetTransform().Position()))
            trigger->HitBy(*this);
    }
}

} // namespace Tovarin::Quellbrand
