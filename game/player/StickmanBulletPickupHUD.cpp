/*
 * Turns a pickup reported by the collector into a floating label. OnEnable and OnDisable open and
 * close the subscription on the same trigger, and the handler between them spawns the label,
 * verifies it and fills it in.
 */
#include "game/player/StickmanBulletPickupHUD.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"
#include "game/weapons/BulletPickup.h"

namespace Tovarin::Quellbrand {

namespace {
// Adding and removing both go through here, so the two listeners cannot drift apart in method or
// object.
Core::Listener<BulletPickup*> PickupListener(StickmanBulletPickupHUD* hud) {
    return Core::Listener<BulletPickup*>::Bind<&StickmanBulletPickupHUD::StickmanOnBulletPickup>(hud);
}
} // namespace

void StickmanBulletPickupHUD::OnEnable() {
    if (StickmanPickupTrigger* pickuper = StickmanPickuper.Get())
        pickuper->OnBulletPickup.AddListener(PickupListener(this));
}

void StickmanBulletPickupHUD::OnDisable() {
    if (StickmanPickupTrigger* pickuper = StickmanPickuper.Get())
        pickuper->OnBulletPickup.RemoveListener(PickupListener(this));
}

void StickmanBulletPickupHUD::StickmanOnBulletPickup(BulletPickup* bulletPickup) {
    const Engine::Transform* pivot = SpawnPivot.Get();
    // Checked before anything is spawned, so a missing pickup, template or pivot leaves no object
    // behind.
    if (!bulletPickup || !HitPrefab || !pivot)
        return;
    Engine::GameObject* spawned = GetWorld().Instantiate(HitPrefab.Asset(), pivot->Position(), Engine::Math::Identity(),
                                                         SignalBus::DefaultSpawnParent.Value().Get());
    if (!spawned)
        return;
    // The component is expected on the root itself; a template without it there is rejected below.
    HitPointLabel* label = spawned->GetComponent<HitPointLabel>();
    if (!label) {
        // Nothing would ever remove it.
        Engine::Log::Error("[StickmanBulletPickupHUD] '" + GetGameObject().Path() + "' field HitPrefab: the template '" +
                           HitPrefab.Asset()->Name() + "' has no HitPointLabel on its root");
        GetWorld().Destroy(*spawned);
        return;
    }
    label->SetValue(bulletPickup->Amount);
    label->SetColor(TextColor);
}

} // namespace Tovarin::Quellbrand
