// The receiving end of the boss's void zones: placed on anything a zone can hit. Unlike bullets
// and beams, zones find their targets without physics: every enabled trigger is in one shared
// list, and a zone tests each one's position against its wedge at every damage tick.
#pragma once

#include "core/WiredSignal.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/object/Component.h"

#include <vector>

namespace Tovarin::Quellbrand {

class VoidZone;

class VoidZoneHitTrigger : public Engine::Behaviour {
public:
    // Every enabled trigger, in the order they were enabled. A hit may switch triggers off (a dead
    // player's object, say) and so take them out of the list while a zone walks it.
    static inline std::vector<Engine::Handle<VoidZoneHitTrigger>> FireablesList;
    // Runs after every accepted hit: the data's wired calls, then code's listeners.
    Core::WiredSignal<> OnHit;

    // OnHitBy decides and applies; OnHit runs only when it accepted. True when the hit counts.
    bool HitBy(VoidZone& zone);

    // Joins the list when enabled and active; leaves it when disabled, deactivated or destroyed.
    // A trigger that overrides these calls them too.
    void OnEnable() override;
    void OnDisable() override;

    // A trigger's own Describe starts with t.Base<VoidZoneHitTrigger>(), so that its data can wire OnHit.
    static void Describe(Engine::RecordBuilder<VoidZoneHitTrigger>& t) {
        t.Field("OnHit", &VoidZoneHitTrigger::OnHit);
    }

protected:
    virtual bool OnHitBy(VoidZone& zone) = 0;
};

} // namespace Tovarin::Quellbrand
