#include "game/boss/BossHUD.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

Engine::Transform* BossHUD::SpawnParent() { return SignalBus::DefaultSpawnParent.Value().Get(); }

void BossHUD::OnRespawn() {
    ActorObserver::OnRespawn();
    if (!HUDPrefab)
        return;
    Engine::GameObject* spawned = GetWorld().Instantiate(
        HUDPrefab.Asset(), GetTransform().Position() + Offset, Engine::Math::Identity(), SpawnParent());
    if (!spawned)
        return;
    UI::UIBossHUDPanel* panel = spawned->GetComponent<UI::UIBossHUDPanel>();
    if (!panel) {
        Engine::Log::Error("[BossHUD] '" + GetGameObject().Path() + "' field HUDPrefab: the template '" +
                           HUDPrefab.Asset()->Name() + "' has no UIBossHUDPanel on its root");
        GetWorld().Destroy(*spawned);
        return;
    }
    spawnedHUD = panel;
    panel->Bind(Actor(), Offset);
}

void BossHUD::OnDead() {
    ActorObserver::OnDead();
    UI::UIBossHUDPanel* panel = spawnedHUD.Get();
    if (!panel || panel->GetGameObject().IsDestroying())
        return;
    // Removal waits for the end of the frame, after this frame is drawn: hidden now, the panel is
    // already missing from the picture of the frame the boss died in.
    panel->GetGameObject().SetActive(false);
    GetWorld().Destroy(panel->GetGameObject());
}

} // namespace Tovarin::Quellbrand
