// The stickman's animation wrapper, on its model: the one component that drives the stickman's
// animator. It names the animator's parameters once and offers the player's components typed
// calls instead of parameter strings. It also hands the animator's root motion to one receiver
// (the movement installs itself); the animator never moves the stickman on its own.
#pragma once

#include "engine/animation/Animator.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <functional>
#include <string>

namespace Tovarin::Quellbrand {

class HumanoidPlayerAnimation : public Engine::Behaviour {
public:
    // The root-motion receiver: each animation step's displacement (world space) and turn. While
    // it is empty the step's root motion is dropped.
    std::function<void(Engine::Vector3 deltaPos, Engine::Quaternion deltaRot)> OnAnimMove;

    // The animator bool "Running"; false without an animator.
    bool IsRunning() const;
    void SetIsRunning(bool value);
    // The animator bool "Shooting"; false without an animator.
    bool IsShooting() const;
    void SetIsShooting(bool value);
    // The animator float "RunSpeed"; 0 without an animator.
    float RunSpeed() const;
    void SetRunSpeed(float value);
    // The animator floats "VelocityX" and "VelocityY"; zero without an animator.
    Engine::Vector2 MoveVector() const;
    void SetMoveVector(Engine::Vector2 value);
    // The weight of animator layer 1, the upper-body layer of the throws; 0 without an animator.
    float TopLayerWeight() const;
    void SetTopLayerWeight(float value);
    // The animator's root displacement of its last step.
    Engine::Vector3 AnimDelta() const;
    // Seconds from the start of a throw animation to the moment the grenade leaves the hand.
    float ThrowDelay() const { return throwDelay; }
    // The length of the throw clip in seconds; 0 without one.
    float ThrowDuration() const;

    // The triggers "Death" and "Victory".
    void Death();
    void Victory();
    // The trigger "ThrowRight" when rigth is true, else "ThrowLeft".
    void Throw(bool rigth);

    // Creation: the animator of this object when the data names none, and this wrapper as the
    // animator's root-motion receiver. Other components may set OnAnimMove before or after.
    void Awake() override;
    // Destruction: the animator stops handing root motion to this wrapper.
    void OnDestroy() override;

    static void Describe(Engine::RecordBuilder<HumanoidPlayerAnimation>& t) {
        t.Field("anim", &HumanoidPlayerAnimation::anim);
        t.Field("throwDelay", &HumanoidPlayerAnimation::throwDelay, {0});
        t.Field("throwClip", &HumanoidPlayerAnimation::throwClip);
    }

private:
    // A parameter's name and its id in the animator's controller, resolved on first use and again
    // when the controller changes; an unresolved one goes by name, so that the animator reports
    // the missing name.
    struct Parameter {
        std::string Name;
        int Id = -1;
        const Engine::AnimatorController* Controller = nullptr;
    };
    Engine::Animator* Anim() const;
    int Resolve(Parameter& parameter) const;
    void SetBool(Parameter& parameter, bool value);
    bool GetBool(Parameter& parameter) const;
    void SetFloat(Parameter& parameter, float value);
    float GetFloat(Parameter& parameter) const;
    void SetTrigger(Parameter& parameter);

    Engine::Handle<Engine::Animator> anim;
    mutable Parameter runBoolName{"Running"};
    mutable Parameter fireBoolName{"Shooting"};
    mutable Parameter runSpeedName{"RunSpeed"};
    mutable Parameter deathTriggerName{"Death"};
    mutable Parameter victoryTriggerName{"Victory"};
    mutable Parameter moveXBlendName{"VelocityX"};
    mutable Parameter moveYBlendName{"VelocityY"};
    mutable Parameter throwRightTriggerName{"ThrowRight"};
    mutable Parameter throwLeftTriggerName{"ThrowLeft"};
    float throwDelay = 0;
    // The name of the throw clip.
    std::string throwClip;
};

} // namespace Tovarin::Quellbrand
