/*
 * The flag changes before any hook, signal or callback runs, so a repeated call made from inside
 * one of them returns at once.
 */
#include "game/boss/BossAttackPhase.h"

namespace Tovarin::Quellbrand {

void BossAttackPhase::BeginAttack() {
    if (isActive)
        return;
    isActive = true;
    OnAttackBegin();
    OnAnyAttackBegin.Raise(this);
    if (OnBegan)
        OnBegan();
}

void BossAttackPhase::StopAttack() {
    if (!isActive)
        return;
    isActive = false;
    OnAttackStop();
    OnAnyAttackStop.Raise(this);
    if (OnStopped)
        OnStopped();
}

} // namespace Tovarin::Quellbrand
