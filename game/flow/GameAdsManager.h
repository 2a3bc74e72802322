// Answers the level-finish state's request for an interstitial advert: shows one when allowed and
// available, and in every case lets the game go on exactly once.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"

#include <functional>

namespace Tovarin::Quellbrand::GameManagement {

class GameAdsManager : public Engine::Behaviour {
public:
    static constexpr const char* Placement = "ad_interstitial_levels";

    bool IsAdsEnabled = true;
    float InterCooldown = 60; // least game time between interstitials, seconds

    float LastInterTime() const { return lastInterTime; }

    // Registers for the request, for the whole run.
    void Awake() override;
    void OnInterRequest(std::function<void()> continuation);

    static void Describe(Engine::RecordBuilder<GameAdsManager>& t) {
        t.Field("IsAdsEnabled", &GameAdsManager::IsAdsEnabled);
        t.Field("InterCooldown", &GameAdsManager::InterCooldown);
    }

private:
    float lastInterTime = 0;
};

} // namespace Tovarin::Quellbrand::GameManagement
