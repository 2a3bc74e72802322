/*
 * Passes the player's animation state to and from the animator through cached parameter ids. The
 * named accessors go through the typed helpers, which check that an animator exists before they
 * call Resolve. Without an animator, setters do nothing and getters return false or zero. Awake
 * fills in a missing animator and connects the root motion, which OnDestroy disconnects.
 */
#include "game/player/HumanoidPlayerAnimation.h"

namespace Tovarin::Quellbrand {

namespace {
// Both weight accessors use this index, so it has to match the layer order in the animator's
// controller.
constexpr int TopLayer = 1;
}

void HumanoidPlayerAnimation::Awake() {
    if (!anim)
        anim = GetComponent<Engine::Animator>();
    if (Engine::Animator* animator = anim.Get()) {
        // Held by handle: the animator may outlive this wrapper within the frame it is destroyed.
        Engine::Handle<HumanoidPlayerAnimation> self(this);
        animator->OnAnimatorMove = [self](Engine::Vector3 deltaPos, Engine::Quaternion deltaRot) {
            HumanoidPlayerAnimation* wrapper = self.Get();
            // Both are tested on each call, so OnAnimMove can be set, replaced or cleared at any
            // time after Awake.
            if (wrapper && wrapper->OnAnimMove)
                wrapper->OnAnimMove(deltaPos, deltaRot);
        };
    }
}

// The animator may already be gone, and then there is no callback left to clear.
void HumanoidPlayerAnimation::OnDestroy() {
    if (Engine::Animator* animator = anim.Get())
        animator->OnAnimatorMove = nullptr;
}

Engine::Animator* HumanoidPlayerAnimation::Anim() const { return anim.Get(); }

// The handle is dereferenced without a test here, so callers must check Anim() first. A cached id
// is reused only while the controller is the same, since another controller may number its
// parameters differently. An id that is still negative is looked up again on every call, so a name
// the controller lacks costs a lookup each time.
int HumanoidPlayerAnimation::Resolve(Parameter& parameter) const {
    const Engine::AnimatorController* controller = anim->GetController();
    if (parameter.Id < 0 || parameter.Controller != controller) {
        parameter.Id = anim->ParameterId(parameter.Name);
        parameter.Controller = controller;
    }
    return parameter.Id;
}

void HumanoidPlayerAnimation::SetBool(Parameter& parameter, bool value) {
    if (Engine::Animator* animator = Anim()) {
        const int id = Resolve(parameter);
        id >= 0 ? animator->SetBool(id, value) : animator->SetBool(parameter.Name, value);
    }
}

// Although the method is const, Resolve may update the cached id, which is why the parameter
// members are mutable.
bool HumanoidPlayerAnimation::GetBool(Parameter& parameter) const {
    Engine::Animator* animator = Anim();
    if (!animator)
        return false;
    const int id = Resolve(parameter);
    return id >= 0 ? animator->GetBool(id) : animator->GetBool(parameter.Name);
}

void HumanoidPlayerAnimation::SetFloat(Parameter& parameter, float value) {
    if (Engine::Animator* animator = Anim()) {
        const int id = Resolve(parameter);
        id >= 0 ? animator->SetFloat(id, value) : animator->SetFloat(parameter.Name, value);
    }
}

float HumanoidPlayerAnimation::GetFloat(Parameter& parameter) const {
    Engine::Animator* animator = Anim();
    if (!animator)
        return 0;
    const int id = Resolve(parameter);
    return id >= 0 ? animator->GetFloat(id) : animator->GetFloat(parameter.Name);
}

void HumanoidPlayerAnimation::SetTrigger(Parameter& parameter) {
    if (Engine::Animator* animator = Anim()) {
        const int id = Resolve(parameter);
        id >= 0 ? animator->SetTrigger(id) : animator->SetTrigger(parameter.Name);
    }
}

// Each accessor pair passes its own Parameter member, so a getter and its setter share one cached
// id. A new animator parameter needs a member of its own.
bool HumanoidPlayerAnimation::IsRunning() const { return GetBool(runBoolName); }
void HumanoidPlayerAnimation::SetIsRunning(bool value) { SetBool(runBoolName, value); }
bool HumanoidPlayerAnimation::IsShooting() const { return GetBool(fireBoolName); }
void HumanoidPlayerAnimation::SetIsShooting(bool value) { SetBool(fireBoolName, value); }
float HumanoidPlayerAnimation::RunSpeed() const { return GetFloat(runSpeedName); }
void HumanoidPlayerAnimation::SetRunSpeed(float value) { SetFloat(runSpeedName, value); }

Engine::Vector2 HumanoidPlayerAnimation::MoveVector() const {
    return Engine::Vector2(GetFloat(moveXBlendName), GetFloat(moveYBlendName));
}

void HumanoidPlayerAnimation::SetMoveVector(Engine::Vector2 value) {
    SetFloat(moveXBlendName, value.x);
    SetFloat(moveYBlendName, value.y);
}

float HumanoidPlayerAnimation::TopLayerWeight() const {
    Engine::Animator* animator = Anim();
    return animator ? animator->GetLayerWeight(TopLayer) : 0.0f;
}

void HumanoidPlayerAnimation::SetTopLayerWeight(float value) {
    if (Engine::Animator* animator = Anim())
        animator->SetLayerWeight(TopLayer, value);
}

// This reads the animator directly and does not depend on OnAnimMove being set.
Engine::Vector3 HumanoidPlayerAnimation::AnimDelta() const {
    Engine::Animator* animator = Anim();
    return animator ? animator->DeltaPosition() : Engine::Vector3(0.0f);
}

float HumanoidPlayerAnimation::ThrowDuration() const {
    Engine::Animator* animator = Anim();
    // The name is tested first, so the animator is not asked for a clip that the data never named.
    return animator && !throwClip.empty() ? animator->GetClipLength(throwClip) : 0.0f;
}

void HumanoidPlayerAnimation::Death() { SetTrigger(deathTriggerName); }
void HumanoidPlayerAnimation::Victory() { SetTrigger(victoryTriggerName); }
// Only the trigger is set; the top layer keeps the weight last given to SetTopLayerWeight.
void HumanoidPlayerAnimation::Throw(bool rigth) {
    SetTrigger(rigth ? throwRightTriggerName : throwLeftTriggerName);
}

} // namespace Tovarin::Quellbrand
