// An animation clip as read from assets/clips/<Name>.json: a length, a loop flag, optional root
// motion, and curves on the engine's keyframe curve that pose bones or drive named properties.
// Clips are shared, read-only data; the animator's controller decides when and how fast they play.
//
// The file:
//   {"Length": 0.8, "Loop": true,
//    "RootMotion": {"Displacement": [0, 0, 2.4], "Turn": 0},
//    "Curves": [{"Path": "Hips/LegL", "Property": "LocalRotation.x", "Keys": [[0, -30], [0.4, 30], [0.8,
//    -30]]},
//               {"Path": "Body", "Property": "Material._Color.a", "Keys": [[0, 1, 0, 0], [0.8, 0.2, 0, 0]]}]}
// - Path: the bone under the animator's object, by names joined with "/"; "" is the object itself.
// - Property: "LocalPosition.x|y|z", "LocalRotation.x|y|z" (Euler degrees; the components a clip
//   leaves out are the rest pose's), "LocalScale.x|y|z", or a registered property (see
//   AnimatedProperty.h) as "<Kind>.<Argument>.<Channel>", such as "Material._Color.r".
// - Keys: [time, value] or [time, value, inTangent, outTangent], times in seconds. Without
//   tangents a key gets the slope between its neighbours (the one-sided slope at either end), so
//   two keys make a straight line.
// - RootMotion: how far the object moves (in its own frame, +Z forward) and turns (degrees about
//   up) during one play of the clip at speed 1, spread evenly over the clip. A looping clip moves
//   on with every loop; one that does not loop stops moving when it reaches its end.
#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/math/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AnimatedPropertyKind;

struct ClipCurve {
    std::string Path;
    std::string Property; // as written in the file
    // What the property name resolves to: a transform channel (0-2 position, 3-5 rotation, 6-8
    // scale) when Kind is null, else the registered kind, its argument and channel index.
    const AnimatedPropertyKind* Kind = nullptr;
    std::string KindName;
    std::string Argument;
    int Channel = 0;
    AnimationCurve Curve;
};

class AnimationClip {
public:
    // Reads a clip file. Problems are logged naming `file` and the field and the entry is left
    // out (a curve with an unknown property, a length that is not positive: 1 s); null only when
    // the text is not a JSON object.
    static std::unique_ptr<AnimationClip> Parse(std::string_view text, std::string name, std::string file);

    const std::string& Name() const { return name; }
    const std::string& File() const { return file; }

    // Seconds of one play at speed 1; always positive.
    float Length = 1;
    bool Loop = false;
    bool HasRootMotion = false;
    Vector3 RootDisplacement{0.0f};
    float RootTurn = 0; // degrees about up
    std::vector<ClipCurve> Curves;

private:
    std::string name;
    std::string file;
};

} // namespace Engine
