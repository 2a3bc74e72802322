#include "game/flow/GameAdsManager.h"

#include "engine/services/PublisherKit.h"
#include "engine/time/Time.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::GameManagement {

void GameAdsManager::Awake() {
    SignalBus::FinishInterAdsRequest.AddListener(
        Core::Listener<Action>::Bind<&GameAdsManager::OnInterRequest>(this));
}

void GameAdsManager::OnInterRequest(std::function<void()> continuation) {
    auto goOn = [&continuation] {
        if (continuation)
            continuation();
    };
    if (!IsAdsEnabled)
        return goOn();
    if (!(Engine::Time::GameTime() > lastInterTime + InterCooldown))
        return goOn();
    if (!Engine::PublisherKit::IsInterstitialAvailable(Placement))
        return goOn();
    // The time is taken when the advert is asked for; the flow waits for the close callback.
    lastInterTime = Engine::Time::GameTime();
    if (!Engine::PublisherKit::ShowInterstitial(Placement, continuation))
        goOn();
}

} // namespace Tovarin::Quellbrand::GameManagement
