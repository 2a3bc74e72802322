/*
 * Keeps the boss's total by summing its parts afresh on every change instead of subtracting
 * damage, so no error can build up. Start does the first sum before it subscribes; after that the
 * parts' health events drive everything, up to the boss's death.
 */
#include "game/boss/BossHealth.h"

#include "core/Listener.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/FireableBossPart.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand {

BossPartsHandler* BossHealth::partModule() const {
    BossMain* boss = Actor();
    return boss ? boss->GetObserver<BossPartsHandler>() : nullptr;
}

void BossHealth::Start() {
    BossPartsHandler* parts = partModule();
    maxHealth = 0;
    if (parts)
        for (const auto& part : parts->Parts)
            if (FireableBossPart* p = part.Get())
                maxHealth += p->MaxHealth;
    RefreshHealth();
    if (parts)
        for (const auto& part : parts->Parts)
            if (FireableBossPart* p = part.Get())
                p->CurrentHealth.AddListener(
                    Core::Listener<int>::Bind<&BossHealth::OnPartHealthChanged>(this));
    SignalBus::BossHealthMax.SetValue(maxHealth);
    // RefreshHealth has already sent this once, before the bus had the new maximum; sending it
    // again gives listeners the value after its maximum.
    SignalBus::BossHealthCurrent.SetValue(currentHealth());
}

void BossHealth::OnPartHealthChanged(int) { RefreshHealth(); }

void BossHealth::RefreshHealth() {
    int sum = 0;
    if (BossPartsHandler* parts = partModule())
        for (const auto& part : parts->Parts)
            if (FireableBossPart* p = part.Get())
                sum += p->CurrentHealth.Value();
    CurrentHealth.SetValue(sum);
    SignalBus::BossHealthCurrent.SetValue(currentHealth());
    BossMain* boss = Actor();
    // The IsAlive test keeps a part whose health changes after the death from killing the boss
    // again.
    if (currentHealth() <= 0 && boss && boss->IsAlive())
        boss->Death();
}

} // namespace Tovarin::Quellbrand
