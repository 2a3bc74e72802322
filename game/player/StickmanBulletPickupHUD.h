// Shows a floating number over the stickman when it collects ammunition: the amount the pickup
// carried, whether or not the magazine took all of it. The label animates and removes itself.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "game/boss/HitPointLabel.h"
#include "game/player/StickmanPickupTrigger.h"

namespace Tovarin::Quellbrand {

class BulletPickup;

class StickmanBulletPickupHUD : public Engine::Behaviour {
public:
    Engine::TemplateRef<HitPointLabel> HitPrefab;
    // Where the label appears.
    Engine::Handle<Engine::Transform> SpawnPivot;
    Engine::Handle<StickmanPickupTrigger> StickmanPickuper;
    Engine::Color TextColor = Engine::Color::White();

    // On activation: starts listening to the collector's OnBulletPickup; on deactivation, stops.
    void OnEnable() override;
    void OnDisable() override;

    // A label from HitPrefab at SpawnPivot's position, unrotated, under the signal bus's spawn
    // parent, showing the pickup's Amount in TextColor.
    void StickmanOnBulletPickup(BulletPickup* bulletPickup);

    static void Describe(Engine::RecordBuilder<StickmanBulletPickupHUD>& t) {
        t.Field("HitPrefab", &StickmanBulletPickupHUD::HitPrefab);
        t.Field("SpawnPivot", &StickmanBulletPickupHUD::SpawnPivot);
        t.Field("StickmanPickuper", &StickmanBulletPickupHUD::StickmanPickuper);
        t.Field("TextColor", &StickmanBulletPickupHUD::TextColor);
    }
};

} // namespace Tovarin::Quellbrand
