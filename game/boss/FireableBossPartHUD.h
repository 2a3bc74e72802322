// Pops up a floating label with a weak part's maximum health when the part comes off, whether it
// was shot down or knocked off by a neighbour.
#pragma once

#include "engine/assets/ObjectTreeAsset.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "game/boss/FireableBossPart.h"
#include "game/boss/HitPointLabel.h"

namespace Tovarin::Quellbrand {

class FireableBossPartHUD : public Engine::Behaviour {
public:
    // The part whose coming off is shown; the one on this object when the data leaves it empty.
    Engine::Handle<FireableBossPart> Part;
    Engine::TemplateRef<HitPointLabel> HitPrefab;
    Engine::Color TextColor = Engine::Color::White();

    // On creation: what the authoring tools fill in, the part on this object when Part is empty.
    void Awake() override;
    // On activation: starts listening to the part's OnDetach; on deactivation, stops.
    void OnEnable() override;
    void OnDisable() override;

    // A label from HitPrefab at the part's position, unrotated, under the signal bus's spawn
    // parent, showing the part's MaxHealth in TextColor.
    void PartOnDetach(FireableBossPart* part);

    static void Describe(Engine::RecordBuilder<FireableBossPartHUD>& t) {
        t.Field("Part", &FireableBossPartHUD::Part);
        t.Field("HitPrefab", &FireableBossPartHUD::HitPrefab);
        t.Field("TextColor", &FireableBossPartHUD::TextColor);
    }
};

} // namespace Tovarin::Quellbrand
