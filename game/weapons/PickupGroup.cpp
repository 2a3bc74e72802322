/*
 * Gathers handles to the pickups at edit time, then polls them; one that no longer exists counts
 * as unavailable.
 */
#include "game/weapons/PickupGroup.h"

#include "engine/time/Time.h"

namespace Tovarin::Quellbrand {

void PickupGroup::OnValidate() {
    std::vector<Pickup*> found;
    GetGameObject().GetComponentsInChildren(found, true);
    Pickups.assign(found.begin(), found.end());
}

void PickupGroup::Update() {
    const float now = Engine::Time::GameTime();
    if (now < lastUpdateTime + updateRate)
        return;
    // Counted from this check, not from its due time: due at 1.2 but run at 1.25, the next waits
    // until 1.45.
    lastUpdateTime = now;
    bool anyActive = false;
    for (auto& h : Pickups)
        if (Pickup* pickup = h.Get(); pickup && pickup->IsActive)
            anyActive = true;
    if (Engine::GameObject* indicator = Indicator.Get())
        indicator->SetActive(anyActive);
}

} // namespace Tovarin::Quellbrand
