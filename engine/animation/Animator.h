// The animator: plays an animator controller (assets/animators/<Controller>.json) on its scene
// object. It holds the controller's parameter values and, per layer, the current state, its time
// and the transition under way. Game code sets parameters and asks questions; only the world's
// animation system advances it, once per frame after Update, routines and delayed calls and before
// LateUpdate: times move on, transitions start and finish, the bones and properties its clips name
// are written, and the frame's root motion goes to OnAnimatorMove.
//
// Parameters, states and layers are named in the controller file. Every parameter call taking a
// name has a twin taking the id that ParameterId resolves once, for code that sets a parameter
// every frame.
// A name the controller does not have is an error naming the controller's file and the name
// (logged once per animator and name); the call then does nothing and getters answer 0, false or
// "". Before the controller is found (no such file, no asset database) every call behaves so too.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnimatorController;
class AnimatorPlayback;

class Animator : public Behaviour {
public:
    Animator();
    ~Animator() override;

    // Editor-set: the controller asset's name. Changing it later takes effect through SetController.
    std::string Controller;
    // Editor-set: with no OnAnimatorMove receiver, true moves the object by its root motion itself
    // and false drops the root motion.
    bool ApplyRootMotion = false;

    // Receives every evaluation's root motion: the displacement in world space (the clip's own,
    // whose +Z is the object's forward, turned by the object's rotation) and the turn about world
    // up. Called during the animation turn, after the pose of that evaluation has been written.
    // While set, the animator does not move the object itself, whatever ApplyRootMotion says.
    std::function<void(Vector3 deltaPosition, Quaternion deltaRotation)> OnAnimatorMove;

    // The parameter's id for the id-taking calls; -1 when the controller has none of that name
    // (no error is logged: this is the way to ask).
    int ParameterId(std::string_view name) const;

    // Set at once; transitions look at them in the next evaluation. A parameter of another type
    // than the call's is an error, as is an unknown name or id.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    // A trigger stays set until a transition whose conditions name it starts; that transition
    // clears it. Setting it again before then changes nothing.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);

    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    // For a trigger: whether it is set.
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;

    int LayerCount() const;
    // -1 when the controller has no such layer (no error).
    int LayerIndex(std::string_view name) const;
    // Layer 0 always weighs 1; another layer's weight starts at the controller's value and is
    // kept in [0, 1]. A layer overrides what the layers under it set, by its weight, for the bones
    // and properties its current clips animate.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // The layer's current state. During a transition it is still the source; the target is the
    // next state, and becomes current when the transition's duration has passed.
    const std::string& GetCurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view stateName, int layer = 0) const;
    // Time in the current state in clip lengths: 0 on entry, 1 after one play of the clip at the
    // state's speed. It keeps growing across loops (2.25 is a quarter into the third loop) and
    // past 1 for a clip that holds its last pose.
    float GetCurrentNormalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // The user-given name of the transition under way; "" when there is none or it has no name.
    const std::string& GetTransitionName(int layer = 0) const;
    // The target of the transition under way, or "".
    const std::string& GetNextStateName(int layer = 0) const;
    float GetNextNormalizedTime(int layer = 0) const;

    // Jumps to the state at once, ending any transition of its layer: the queries answer the new
    // state as soon as this returns and the next evaluation poses it. Layer -1 takes the first
    // layer that has a state of that name. An unknown state is an error and changes nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    // Seconds of one play of the clip at speed 1: a clip of the controller's states first, else
    // any clip asset of that name; 0 (and an error) when there is none, 0 silently for "".
    float GetClipLength(std::string_view clipName) const;

    // The root motion of the last evaluation (world space), zero before the first one.
    Vector3 DeltaPosition() const;
    Quaternion DeltaRotation() const;

    // Uses another controller from now on: parameters take their defaults, every layer starts in
    // its default state, bones are found again.
    void SetController(std::string name);
    // The controller in use, or null when it could not be found.
    const AnimatorController* GetController() const;
    // Finds the bones and properties again and takes their current values as the rest pose (what
    // the animator writes for the ones no current clip animates). Done on the first evaluation;
    // call it after a rig is rebuilt or rearranged.
    void Rebind();

    // One evaluation of `deltaTime` seconds: what the animation system does every frame for an
    // enabled animator on an active object. Tests and tools may call it directly.
    void Evaluate(float deltaTime);

    // Called when the animator becomes enabled on an active object: it joins the world's animation
    // system and is evaluated from the next animation turn on (this frame's, if that is still to
    // come). Its controller, parameters and layer states are kept across disabling.
    void OnEnable() override;
    // Called when the animator is disabled, its object deactivated or destroyed: it leaves the
    // animation system, and its bones keep the last pose it wrote.
    void OnDisable() override;

    static void Describe(RecordBuilder<Animator>& t);

private:
    friend class AnimatorAccess;

    // The playback of the controller, loaded on first use (any call may come first, even before
    // this component's Awake); null when the controller is missing.
    AnimatorPlayback* Playback() const;
    // Logs `message` once per animator and key.
    void ReportOnce(std::string_view key, const std::string& message) const;
    // "Animator on 'Boss/Model' (controller file)", for messages.
    std::string Where() const;

    mutable std::unique_ptr<AnimatorPlayback> playback;
    mutable bool looked = false; // the controller was looked for (found or not)
    mutable std::vector<std::string> reported;
    Vector3 deltaPosition{0.0f};
    Quaternion deltaRotation{1, 0, 0, 0};
    // The turn deltaRotation was last made from (made again only when the turn changes).
    float madeFromTurn = 0;
    bool turnMade = false;
};

} // namespace Engine
