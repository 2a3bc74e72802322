// An animator controller as read from assets/animators/<Name>.json: the parameters with their
// defaults, and layers of states joined by transitions. It is shared, read-only data; each
// Animator keeps its own parameter values and layer states. Every name in the file is resolved
// when it is read (states, parameters and clips become indices and pointers), so playing looks
// nothing up by name. A broken entry is reported with the file and the field and left out: a
// state without its clip still plays (it poses nothing), a transition that names a missing state or
// parameter is dropped, so that nothing fires that the data did not ask for.
//
// The file:
//   {"Parameters": [{"Name": "Running", "Type": "Bool", "Default": false},
//                   {"Name": "Death", "Type": "Trigger"}, ...],   Float, Int, Bool or Trigger
//    "Layers": [{"Name": "Base", "Weight": 1, "DefaultState": "Idle",
//                "States": [{"Name": "Run", "Clip": "StickRun", "Speed": 1, "SpeedParameter": "RunSpeed",
//                            "Transitions": [<transition>, ...]}, ...],
//                "AnyState": [<transition>, ...]}, ...]}
//   <transition>: {"To": "Idle", "Name": "Calm", "Duration": 0.25, "ExitTime": 0.9,
//                  "CanTransitionToSelf": false,
//                  "Conditions": [{"Parameter": "Running", "Mode": "IfNot"},
//                                 {"Parameter": "Speed", "Mode": "Greater", "Threshold": 0.1}]}
// Modes: If / IfNot (bool, trigger), Greater / Less (float, int), Equals / NotEquals (int).
// Without "DefaultState" a layer starts in its first state; without "ExitTime" a transition waits
// for its conditions only; "Duration" is in seconds (0: the target is current at once).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnimationClip;
class AnimationLibrary;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultFloat = 0;
    int DefaultInt = 0;
    bool DefaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int Parameter = -1;
    AnimatorConditionMode Mode = AnimatorConditionMode::If;
    float Threshold = 0;
};

struct AnimatorTransition {
    std::string Name; // the user-given name the transition queries answer
    int Destination = -1;
    float Duration = 0; // seconds
    bool HasExitTime = false;
    // Normalised time of the source: below 1 it is reached again in every loop of a looping
    // clip; from 1 on it is reached once.
    float ExitTime = 0;
    // Any-state transitions only: may start into the state the layer is already in.
    bool CanTransitionToSelf = false;
    std::vector<AnimatorCondition> Conditions;
};

// One curve of a state's clip bound to the controller's table of animated targets.
struct AnimatorTrack {
    int Curve = -1;   // index into the clip's curves
    int Target = -1;  // index into AnimatorController::Targets
    int Channel = -1; // transforms: 0-2 position, 3-5 rotation (Euler), 6-8 scale
};

struct AnimatorState {
    std::string Name;
    const AnimationClip* Clip = nullptr; // null: the state poses nothing and lasts a second
    float Speed = 1;
    int SpeedParameter = -1; // a float parameter multiplying Speed, or -1
    std::vector<AnimatorTransition> Transitions;
    std::vector<AnimatorTrack> Tracks;
    std::vector<int> RotatedTargets; // transform targets whose rotation the clip animates
};

struct AnimatorLayer {
    std::string Name;
    float Weight = 1;
    int DefaultState = 0;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> AnyStateTransitions;
};

struct AnimatedPropertyKind;

// A bone or a property some clip of the controller animates: found under each animator's object by
// path when the animator binds.
struct AnimatedTarget {
    std::string Path; // "" is the animator's own object
    // Null for a bone's transform; else the registered property and its argument.
    const AnimatedPropertyKind* Property = nullptr;
    std::string PropertyName; // "Material"
    std::string Argument;     // "_Color"
    int Offset = 0;           // first of its values in a pose
    // A transform takes 10 values (position, rotation as a quaternion, scale), of which only the
    // parts some clip animates are written; a property takes one value per channel.
    int Size = 0;
    bool HasPosition = false, HasRotation = false, HasScale = false;
    // Where it was first named, for messages: the clip's file and the curve's index.
    const AnimationClip* FirstClip = nullptr;
    int FirstCurve = 0;
};

class AnimatorController {
public:
    // Reads a controller file; the clips it names come from `clips`. Problems are logged naming
    // `file` and the field; null only when the text is not a JSON object.
    static std::unique_ptr<AnimatorController> Parse(std::string_view text, std::string name,
                                                     std::string file, AnimationLibrary& clips);

    const std::string& Name() const { return name; }
    const std::string& File() const { return file; }

    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::vector<AnimatorLayer>& Layers() const { return layers; }
    const std::vector<AnimatedTarget>& Targets() const { return targets; }
    // Values in one pose: the sum of the targets' sizes.
    int PoseSize() const { return poseSize; }

    // -1 when missing.
    int FindParameter(std::string_view parameterName) const;
    int FindLayer(std::string_view layerName) const;
    int FindState(int layer, std::string_view stateName) const;

private:
    struct Reader;
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatedTarget> targets;
    int poseSize = 0;
};

} // namespace Engine
