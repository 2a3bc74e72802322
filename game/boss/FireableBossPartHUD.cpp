/*
 * Ties a label's appearance to the part's OnDetach for as long as this component is enabled. Awake
 * settles which part that is, OnEnable and OnDisable add and remove the same listener, and
 * PartOnDetach spawns the label and hands it its number and colour. The label runs its own life
 * from there, so no reference to it is kept.
 */
#include "game/boss/FireableBossPartHUD.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

namespace {
// RemoveListener gets a newly built listener, not a stored one, so both calls must bind the same
// method and object for the removal to match.
Core::Listener<FireableBossPart*> DetachListener(FireableBossPartHUD* hud) {
    return Core::Listener<FireableBossPart*>::Bind<&FireableBossPartHUD::PartOnDetach>(hud);
}
} // namespace

void FireableBossPartHUD::Awake() {
    if (!Part)
        Part = GetComponent<FireableBossPart>();
}

void FireableBossPartHUD::OnEnable() {
    if (FireableBossPart* part = Part.Get())
        part->OnDetach.AddListener(DetachListener(this));
}

void FireableBossPartHUD::OnDisable() {
    if (FireableBossPart* part = Part.Get())
        part->OnDetach.RemoveListener(DetachListener(this));
}

void FireableBossPartHUD::PartOnDetach(FireableBossPart* part) {
    if (!part || !HitPrefab)
        return;
    Engine::GameObject* spawned =
        GetWorld().Instantiate(HitPrefab.Asset(), part->GetTransform().Position(), Engine::Math::Identity(),
                               SignalBus::DefaultSpawnParent.Value().Get());
    if (!spawned)
        return;
    HitPointLabel* label = spawned->GetComponent<HitPointLabel>();
    if (!label) {
        // Nothing would ever remove it.
        Engine::Log::Error("[FireableBossPartHUD] '" + GetGameObject().Path() +
                           "' field HitPrefab: the template '" + HitPrefab.Asset()->Name() +
                           "' has no HitPointLabel on its root");
        GetWorld().Destroy(*spawned);
        return;
    }
    // Both go in before the label's first frame, when its fade starts.
    label->SetValue(part->MaxHealth);
    label->SetColor(TextColor);
}

} // namespace Tovarin::Quellbrand
