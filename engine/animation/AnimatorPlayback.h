// The playing side of one animator: its parameter values, each layer's state, time and transition,
// the bones and properties it found for the controller's targets, and the scratch poses of an
// evaluation, all sized when the controller is taken so that evaluating allocates nothing.
// Internal to the animator, which is its only user.
#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/handle/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Types.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class Transform;

struct AnimatorValue {
    float Float = 0;
    int Int = 0;
    bool Bool = false; // bools and triggers (set or not)
};

struct LayerPlayback {
    int State = 0;
    // Normalised times (clip lengths at the state's speed) before and after the last advance; kept
    // in double so that a loop played for hours still samples smoothly.
    double Time = 0, PreviousTime = 0;
    int Next = -1; // the transition's target, or -1
    double NextTime = 0, NextPreviousTime = 0;
    const AnimatorTransition* Transition = nullptr;
    float Elapsed = 0; // seconds into the transition
    float Weight = 1;
};

class AnimatorPlayback {
public:
    explicit AnimatorPlayback(const AnimatorController& controller);

    const AnimatorController& Controller() const { return controller; }
    std::vector<AnimatorValue> Values;
    std::vector<LayerPlayback> Layers;

    // Finds every target under `root` and takes its current values as the rest pose. Targets that
    // are not there are logged (the clip's file, the curve's field) and skipped.
    void Bind(GameObject& root);
    bool IsBound() const { return bound; }
    void Unbind() { bound = false; }

    // One evaluation: advances the layers by `deltaTime`, starts and ends transitions, writes the
    // blended pose, and returns the root motion in the object's own frame.
    void Evaluate(float deltaTime, Vector3& displacement, float& turn);

    void Play(int layer, int state, float normalizedTime);

    // The state's playback rate in clip lengths per second.
    double Rate(const AnimatorState& state) const;

private:
    struct Binding {
        Handle<Transform> Bone;
        Handle<Component> Carrier;
        Vector3 RestEuler{0.0f};
        bool Bound = false;
    };

    // What blending and writing read of a target, side by side for every target.
    struct Slot {
        int Offset = 0;
        int Size = 0;
        bool IsProperty = false;
        bool HasPosition = false, HasRotation = false, HasScale = false;
    };
    // One slerp kept with its inputs: blending the same two rotations by the same weight again
    // (what a bone no clip of a layer animates meets every frame) gives the kept result.
    struct KeptSlerp {
        Quaternion From{1, 0, 0, 0}, To{1, 0, 0, 0}, Result{1, 0, 0, 0};
        float Weight = -1;
    };
    // One rotation made from Euler degrees, kept with them.
    struct KeptEuler {
        Vector3 Degrees{0.0f};
        Quaternion Rotation{1, 0, 0, 0};
        bool Made = false;
    };
    // One track's curve as sampled every frame: its keys (in time order, as a clip's curves are
    // made) and the segment the last sample fell in, where the next sample usually falls too.
    // A curve whose keys are not in time order is left to AnimationCurve::Evaluate.
    struct SampledCurve {
        const AnimationCurve* Curve = nullptr;
        const Keyframe* Keys = nullptr;
        uint32_t Count = 0;
        uint32_t Segment = 1; // the index of the segment's later key
        bool Sorted = false;
    };
    // The value of `c` at `time`, bit for bit what AnimationCurve::Evaluate answers.
    static float Sample(SampledCurve& c, float time);
    // Where a layer builds a pose: for its current or its next state.
    enum PoseSlot { Current = 0, Next = 1 };
    // Where a layer blends: its next state's pose into its current one's, or its pose over the
    // layers below.
    enum BlendPlace { AcrossTransition = 0, OverLayersBelow = 1 };

    bool Holds(const AnimatorCondition& condition) const;
    bool Fires(const AnimatorTransition& transition, const LayerPlayback& layer,
               const AnimatorState& source) const;
    void TryStart(LayerPlayback& layer, const AnimatorLayer& data);
    void Start(LayerPlayback& layer, const AnimatorTransition& transition);
    static float TransitionWeight(const LayerPlayback& layer);
    void AddRootMotion(const AnimatorState& state, double from, double to, float weight,
                       Vector3& displacement, float& turn) const;
    void Pose(const AnimatorState& state, double normalizedTime, std::vector<float>& pose, KeptEuler* kept,
              SampledCurve* curves);
    // The sampled curves of the state's tracks, in the order of its tracks.
    SampledCurve* CurvesOf(size_t layer, int state) { return sampled.data() + stateCurves[layer][state]; }
    // `kept` holds one slerp per target for this place of blending.
    void Blend(std::vector<float>& into, const std::vector<float>& other, float weight, KeptSlerp* kept) const;
    void Write();
    // One per target for each layer and pose slot, and for each layer and place of blending.
    KeptEuler* EulersOf(size_t layer, PoseSlot slot) {
        return keptEulers.data() + (layer * 2 + slot) * targetCount;
    }
    KeptSlerp* SlerpsOf(size_t layer, BlendPlace place) {
        return keptSlerps.data() + (layer * 2 + place) * targetCount;
    }

    const AnimatorController& controller;
    std::vector<Binding> bindings;
    std::vector<Slot> slots; // per target
    std::vector<float> rest, base, poseA, poseB;
    std::vector<Vector3> euler; // per target: the rotation a clip builds up, in Euler degrees
    size_t targetCount = 0;
    std::vector<KeptEuler> keptEulers;
    std::vector<KeptSlerp> keptSlerps;
    std::vector<SampledCurve> sampled;
    std::vector<std::vector<size_t>> stateCurves; // per layer and state: its first in `sampled`
    // Per target: the last blended rotation Write normalised, and the result.
    std::vector<Quaternion> writtenRaw, writtenUnit;
    bool bound = false;
};

} // namespace Engine
