/*
 * Keeps the shared list in step with which triggers are enabled, and lets a derived trigger judge
 * a hit before any listener hears of it.
 */
#include "game/boss/VoidZoneHitTrigger.h"

#include <algorithm>

namespace Tovarin::Quellbrand {

bool VoidZoneHitTrigger::HitBy(VoidZone& zone) {
    if (!OnHitBy(zone))
        return false;
    OnHit.Raise();
    return true;
}

void VoidZoneHitTrigger::OnEnable() {
    // A repeated enable must not list a trigger twice, or one tick would test it twice.
    if (std::find(FireablesList.begin(), FireablesList.end(), this) == FireablesList.end())
        FireablesList.emplace_back(this);
}

void VoidZoneHitTrigger::OnDisable() {
    FireablesList.erase(std::remove_if(FireablesList.begin(), FireablesList.end(),
                                       [this](const auto& h) { return h == this; }),
                        FireablesList.end());
}

} // namespace Tovarin::Quellbrand
