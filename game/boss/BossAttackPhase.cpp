#include "game/boss/BossAttackPhase.h"

namespace Tovarin::Quellbrand {

void BossAttackPhase::BeginAttack() {
    if (isActive)
        return;
    isActive = true;
    OnAttackBegin();
    if (OnBegan)
        OnBegan();
}

void BossAttackPhase::StopAttack() {
    if (!isActive)
        return;
    isActive = false;
    OnAttackStop();
    if (OnStopped)
        OnStopped();
}

} // namespace Tovarin::Quellbrand
