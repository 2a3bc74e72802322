/*
 * Translates the boss's actions into animator parameters and derives timings from clip lengths and
 * playback speeds. The flags and speeds go through ResolveIds first, which caches numeric ids for
 * the current controller; SetBool, GetBool and GetFloat then use the id or fall back to the name.
 * Triggers are fired by name through Fire. The throw's pace is a round trip: SetAttackDuration
 * writes the speed into the animator and AttackDelay reads it back, so no copy is held here.
 * Without an animator, setters do nothing and queries give false, zero or, for AttackDelay,
 * infinity.
 */
#include "game/boss/HumanoidBossAnimation.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"

namespace Tovarin::Quellbrand {

void HumanoidBossAnimation::Describe(Engine::RecordBuilder<HumanoidBossAnimation>& t) {
    t.Field("anim", &HumanoidBossAnimation::anim);
    t.Field("deathTriggerName", &HumanoidBossAnimation::deathTriggerName);
    t.Field("victoryTriggerName", &HumanoidBossAnimation::victoryTriggerName);
    t.Field("hitTriggerName", &HumanoidBossAnimation::hitTriggerName);
    t.Field("voidZoneTriggerName", &HumanoidBossAnimation::voidZoneTriggerName);
    t.Field("tauntTriggerName", &HumanoidBossAnimation::tauntTriggerName);
    t.Field("tauntStateName", &HumanoidBossAnimation::tauntStateName);
    t.Field("attackBoolName", &HumanoidBossAnimation::attackBoolName);
    t.Field("attackMultiplierName", &HumanoidBossAnimation::attackMultiplierName);
    t.Field("attackClip", &HumanoidBossAnimation::attackClip);
    t.Field("attackTimePoint", &HumanoidBossAnimation::attackTimePoint);
    t.Field("laserAttackBoolName", &HumanoidBossAnimation::laserAttackBoolName);
    t.Field("laserPreapreMultiplierName", &HumanoidBossAnimation::laserPreapreMultiplierName);
    t.Field("laserPrepareClip", &HumanoidBossAnimation::laserPrepareClip);
    t.Field("laserFinishClip", &HumanoidBossAnimation::laserFinishClip);
}

void HumanoidBossAnimation::Awake() {
    if (!anim)
        anim = GetComponent<Engine::Animator>();
    Engine::Animator* animator = anim.Get();
    if (!animator) {
        Engine::Log::Error("[HumanoidBossAnimation] '" + GetGameObject().Path() +
                           "' has no Animator: the boss will not animate and never throws a bomb");
        return;
    }
    // The callback holds a handle rather than a bare pointer, so a call after the component is
    // gone finds nothing and returns. OnAnimMove is looked up on each call, which lets it be set
    // or replaced after Awake.
    animator->OnAnimatorMove = [self = Engine::Handle<HumanoidBossAnimation>(this)](Engine::Vector3,
                                                                                    Engine::Quaternion) {
        if (HumanoidBossAnimation* wrapper = self.Get(); wrapper && wrapper->OnAnimMove)
            wrapper->OnAnimMove();
    };
}

void HumanoidBossAnimation::ResolveIds() const {
    Engine::Animator* animator = anim.Get();
    const void* controller = animator ? animator->GetController() : nullptr;
    // The controller's address is the cache key: swapping controllers looks all four ids up again,
    // and losing the controller resets them to -1. With no controller from the start, the ids
    // already hold -1.
    if (controller == resolvedFor)
        return;
    resolvedFor = controller;
    attackBoolId = controller ? animator->ParameterId(attackBoolName) : -1;
    attackMultiplierId = controller ? animator->ParameterId(attackMultiplierName) : -1;
    laserAttackBoolId = controller ? animator->ParameterId(laserAttackBoolName) : -1;
    laserPrepareMultiplierId = controller ? animator->ParameterId(laserPreapreMultiplierName) : -1;
}

// A parameter the controller lacks goes by its name, so that the animator's error names it.
void HumanoidBossAnimation::SetBool(int id, const std::string& name, bool value) {
    if (Engine::Animator* animator = anim.Get())
        id >= 0 ? animator->SetBool(id, value) : animator->SetBool(name, value);
}

bool HumanoidBossAnimation::GetBool(int id, const std::string& name) const {
    const Engine::Animator* animator = anim.Get();
    return animator && (id >= 0 ? animator->GetBool(id) : animator->GetBool(name));
}

float HumanoidBossAnimation::GetFloat(int id, const std::string& name) const {
    const Engine::Animator* animator = anim.Get();
    // The timing methods read this zero as a speed at which the animation never advances.
    if (!animator)
        return 0;
    return id >= 0 ? animator->GetFloat(id) : animator->GetFloat(name);
}

void HumanoidBossAnimation::Fire(const std::string& trigger) {
    if (Engine::Animator* animator = anim.Get())
        animator->SetTrigger(trigger);
}

void HumanoidBossAnimation::Taunt() { Fire(tauntTriggerName); }
void HumanoidBossAnimation::Hit() { Fire(hitTriggerName); }
void HumanoidBossAnimation::ZoneAttack() { Fire(voidZoneTriggerName); }
void HumanoidBossAnimation::Death() { Fire(deathTriggerName); }
void HumanoidBossAnimation::Victory() { Fire(victoryTriggerName); }

float HumanoidBossAnimation::attackAnimDuration() const {
    const Engine::Animator* animator = anim.Get();
    return animator && !attackClip.empty() ? animator->GetClipLength(attackClip) : 0.0f;
}

void HumanoidBossAnimation::SetAttackDuration(float duration) {
    Engine::Animator* animator = anim.Get();
    if (!animator)
        return;
    // Refused before the division below; the speed set earlier stays in force.
    if (duration <= 0) {
        Engine::Log::Warning("[HumanoidBossAnimation] '" + GetGameObject().Path() +
                             "': a throw cannot last " + std::to_string(duration) + " s; its speed stays");
        return;
    }
    ResolveIds();
    // A 2 s clip and a duration of 4 s give 0.5, half speed. Without a clip the length is 0, so
    // the speed becomes 0 and AttackDelay turns infinite.
    const float multiplier = attackAnimDuration() / duration;
    attackMultiplierId >= 0 ? animator->SetFloat(attackMultiplierId, multiplier)
                            : animator->SetFloat(attackMultiplierName, multiplier);
}

float HumanoidBossAnimation::AttackDelay() const {
    ResolveIds();
    const float multiplier = GetFloat(attackMultiplierId, attackMultiplierName);
    // The release point stretches with the speed: 1 s into the clip at speed 0.5 is 2 s of
    // waiting. Speed 0 never reaches the release, hence infinity instead of a division by zero.
    return multiplier == 0 ? Engine::Math::Infinity : attackTimePoint / multiplier;
}

float HumanoidBossAnimation::LaserPrepareDuration() const {
    const Engine::Animator* animator = anim.Get();
    if (!animator || laserPrepareClip.empty())
        return 0;
    ResolveIds();
    const float multiplier = GetFloat(laserPrepareMultiplierId, laserPreapreMultiplierName);
    // Unlike in AttackDelay, a speed of 0 gives 0 here, so the result stays finite. A 3 s clip at
    // speed 1.5 takes 2 s.
    return multiplier == 0 ? 0.0f : animator->GetClipLength(laserPrepareClip) / multiplier;
}

// No multiplier is applied: the clip's length counts as it is.
float HumanoidBossAnimation::LaserFinishDuration() const {
    const Engine::Animator* animator = anim.Get();
    return animator && !laserFinishClip.empty() ? animator->GetClipLength(laserFinishClip) : 0.0f;
}

bool HumanoidBossAnimation::IsTauntMode() const {
    const Engine::Animator* animator = anim.Get();
    if (!animator)
        return false;
    if (animator->GetCurrentStateName(0) == tauntStateName)
        return true;
    // During the blend into the taunt the current state is still the previous one, so the
    // transition's own name decides.
    if (!animator->IsInTransition(0))
        return false;
    return animator->GetTransitionName(0) == tauntStateName;
}

bool HumanoidBossAnimation::IsBombarerAttacking() const {
    // No copy of the flag is kept here; the animator's parameter is the one source.
    ResolveIds();
    return GetBool(attackBoolId, attackBoolName);
}

void HumanoidBossAnimation::SetIsBombarerAttacking(bool value) {
    ResolveIds();
    SetBool(attackBoolId, attackBoolName, value);
}

bool HumanoidBossAnimation::IsLaserAttacking() const {
    ResolveIds();
    return GetBool(laserAttackBoolId, laserAttackBoolName);
}

void HumanoidBossAnimation::SetIsLaserAttacking(bool value) {
    ResolveIds();
    SetBool(laserAttackBoolId, laserAttackBoolName, value);
}

Engine::Vector3 HumanoidBossAnimation::AnimDelta() const {
    const Engine::Animator* animator = anim.Get();
    return animator ? animator->DeltaPosition() : Engine::Vector3(0.0f);
}

} // namespace Tovarin::Quellbrand
