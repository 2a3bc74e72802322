// Hangs the boss's floating panel above the boss for each of its lives: made when the boss
// respawns and bound to follow it, removed when the boss dies.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "game/boss/BossMain.h"
#include "game/ui/UIBossHUDPanel.h"

namespace Tovarin::Quellbrand {

class BossHUD : public Core::ActorObserver<BossMain> {
public:
    Engine::TemplateRef<UI::UIBossHUDPanel> HUDPrefab;
    // The panel's place relative to the boss.
    Engine::Vector3 Offset{0, 10, 0};
    // The panel of the current life; none between a death and the next respawn.
    UI::UIBossHUDPanel* SpawnedHUD() const { return spawnedHUD.Get(); }

    // When the boss respawns: a panel from HUDPrefab at this object's position + Offset,
    // unrotated, under SpawnParent, bound to the boss with Offset.
    void OnRespawn() override;
    // When the boss dies: the panel is hidden at once and removed at the end of the frame.
    void OnDead() override;

    static void Describe(Engine::RecordBuilder<BossHUD>& t) {
        t.Base<Core::ActorObserver<BossMain>>();
        t.Field("HUDPrefab", &BossHUD::HUDPrefab);
        t.Field("Offset", &BossHUD::Offset);
    }

private:
    // The signal bus's spawn parent as it is now.
    static Engine::Transform* SpawnParent();

    Engine::Handle<UI::UIBossHUDPanel> spawnedHUD;
};

} // namespace Tovarin::Quellbrand
