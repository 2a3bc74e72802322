// The boss's health: it has none of its own, so this observer sums the health of the weak parts
// still on the boss, republishes the sum on the signal bus for the health bar, and kills the boss
// when the sum runs out. Health is computed once per boss object and never restored.
#pragma once

#include "core/ActorObserver.h"
#include "core/GameValue.h"
#include "engine/assets/Reflection.h"
#include "game/boss/BossMain.h"

namespace Tovarin::Quellbrand {

class BossPartsHandler;

class BossHealth : public Core::ActorObserver<BossMain> {
public:
    // The sum of the parts' maximum health, fixed on the component's first frame.
    int MaxHealth() const { return maxHealth; }
    // The boss's current health: after every recompute, the sum over the attached parts.
    Core::GameValue<int> CurrentHealth{0};

    // The first frame: every part has set its own health to its maximum on creation by now. Fixes
    // MaxHealth, recomputes (which may kill a boss without parts), listens to every part's health
    // for good, then publishes the maximum and the current value.
    void Start() override;

    // Listener of every part's health; the argument is not used.
    void OnPartHealthChanged(int health);
    // Sums the attached parts, publishes the sum as SignalBus.BossHealthCurrent and, at 0 or less,
    // kills the boss if it is alive. A death therefore happens inside the health change that
    // caused it.
    void RefreshHealth();

    static void Describe(Engine::RecordBuilder<BossHealth>& t) { t.Base<Core::ActorObserver<BossMain>>(); }

private:
    int currentHealth() const { return CurrentHealth.Value(); }
    // The boss's weak-part handler, looked up at each use; null when the boss has none.
    BossPartsHandler* partModule() const;

    int maxHealth = 0;
};

} // namespace Tovarin::Quellbrand
