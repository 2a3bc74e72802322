/*
 * Update tries to start a phase whenever none is running, and a failed check simply leaves the
 * attempt to the next frame. A started phase reports its end through OnStopped, which restarts the
 * pause between attacks. Part hits and the boss's death end the running phase through
 * TryStopAttack. OnRespawn has to come first, as it gives the phases their boss and target.
 */
#include "game/boss/BossAttacking.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"
#include "game/boss/BossAnimation.h"
#include "game/boss/BossPartsHandler.h"
#include "game/boss/HumanoidBossAnimation.h"
#include "game/flow/SignalBus.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

const BossData& BossAttacking::Data() const {
    // A boss without settings has already been reported by BossMain; it fights with the defaults.
    static const BossData defaults;
    BossMain* boss = Actor();
    const BossData* data = boss ? boss->Data() : nullptr;
    return data ? *data : defaults;
}

StickmanMain* BossAttacking::Target() const { return SignalBus::Player.Value().Get(); }

BossAttackPhase* BossAttacking::CurrentAttackPhase() const {
    // An index outside the list gives null, which Update treats as no phase running.
    if (currentPhaseIndex < 0 || currentPhaseIndex >= static_cast<int>(AttackPhases.size()))
        return nullptr;
    return AttackPhases[currentPhaseIndex].Get();
}

HumanoidBossAnimation* BossAttacking::Anim() const {
    BossMain* boss = Actor();
    BossAnimation* animation = boss ? boss->GetObserver<BossAnimation>() : nullptr;
    return animation ? animation->Anim.Get() : nullptr;
}

void BossAttacking::OnCreate() {
    if (AttackPhases.empty())
        Engine::Log::Error("[BossAttacking] '" + GetGameObject().Path() +
                           "' has no AttackPhases: the boss will never attack");
}

void BossAttacking::ListenToHits(bool isOn) {
    BossMain* boss = Actor();
    BossPartsHandler* parts = boss ? boss->GetObserver<BossPartsHandler>() : nullptr;
    if (!parts)
        return;
    auto listener = Core::Listener<FireableBossPart*, Bullet*>::Bind<&BossAttacking::OnPartHit>(this);
    if (isOn)
        parts->OnPartHit.AddListener(listener);
    else
        parts->OnPartHit.RemoveListener(listener);
}

void BossAttacking::OnRespawn() {
    // The pause counts from the respawn, so the first attack waits for AttackModeDelay as well.
    lastAttackTime = Engine::Time::GameTime();
    ListenToHits(true);
    StickmanMain* player = Target();
    for (const auto& handle : AttackPhases)
        if (BossAttackPhase* phase = handle.Get()) {
            phase->Boss = Actor();
            // Set again on each respawn because the current player may be a different object by
            // then.
            phase->Target = player;
        }
}

void BossAttacking::OnDead() {
    ListenToHits(false);
    TryStopAttack();
}

void BossAttacking::Update() {
    if (AttackPhases.empty() || !Target())
        return;
    BossAttackPhase* current = CurrentAttackPhase();
    if (!current || !current->IsActive())
        TrySetNextAttackPhase();
}

void BossAttacking::TrySetNextAttackPhase() {
    const int count = static_cast<int>(AttackPhases.size());
    if (count == 0)
        return;
    // With three phases the fixed order runs 0, 1, 2 and then wraps from 3 to 0. A random draw
    // leaves out count itself and may pick the same phase twice running.
    int index = RandomOrder ? Engine::Random::Range(0, count) : currentPhaseIndex + 1;
    if (index >= count)
        index = 0;

    StickmanMain* player = Target();
    BossMain* boss = Actor();
    if (!player || !boss || !boss->IsAlive() || !player->IsAlive())
        return;
    // With a last stop at 20 and a delay of 3, nothing starts before 23.
    if (Engine::Time::GameTime() < lastAttackTime + Data().AttackModeDelay)
        return;
    if (HumanoidBossAnimation* anim = Anim(); anim && anim->IsTauntMode())
        return;
    BossAttackPhase* candidate = AttackPhases[index].Get();
    // currentPhaseIndex has not moved yet, so in fixed order a refusing phase is asked again next
    // frame and holds up those behind it; in random order the next frame draws anew.
    if (!candidate || !candidate->CanBegin())
        return;

    currentPhaseIndex = index;
    // Set before BeginAttack because a phase may stop while it is still beginning. The phase keeps
    // this callback, so it holds a handle that turns null if the scheduler goes first.
    candidate->OnStopped = [self = Engine::Handle<BossAttacking>(this)] {
        if (BossAttacking* scheduler = self.Get())
            scheduler->OnPhaseStopped();
    };
    candidate->BeginAttack();
}

void BossAttacking::TryStopAttack() {
    // Set even when no phase is running, so a hit between attacks also puts off the next one when
    // StopAttackOnHit is on.
    lastAttackTime = Engine::Time::GameTime();
    if (BossAttackPhase* current = CurrentAttackPhase(); current && current->IsActive())
        current->StopAttack();
}

void BossAttacking::OnPhaseStopped() {
    // Reached for a phase that was cut short as well as for one that ended by itself, since both
    // go through StopAttack.
    lastAttackTime = Engine::Time::GameTime();
    const float r = Engine::Random::Value();
    // With a probability of 0.25, a draw of 0.2 taunts and 0.3 does not. While the taunt lasts,
    // TrySetNextAttackPhase starts nothing, even if the delay is over.
    if (r <= TauntAnimProbability)
        if (HumanoidBossAnimation* anim = Anim())
            anim->Taunt();
}

void BossAttacking::OnPartHit(FireableBossPart*, Bullet*) {
    if (Data().StopAttackOnHit)
        TryStopAttack();
}

} // namespace Tovarin::Quellbrand
