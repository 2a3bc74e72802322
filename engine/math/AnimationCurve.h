// A keyframed float curve: values at key times, joined by cubic Hermite segments whose slopes are
// the keys' tangents, and held at the first and last key's value outside them. Meant for tuning
// curves kept in data files: there is no weighting, wrapping or looping as animation tracks want.
#pragma once

#include <vector>

namespace Engine {

template <class T> class RecordBuilder;

struct Keyframe {
    float Time = 0;
    float Value = 0;
    // Slopes (value per unit of time) arriving at and leaving the key.
    float InTangent = 0;
    float OutTangent = 0;

    static void Describe(RecordBuilder<Keyframe>& t);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Sorted by time; keys at the same time keep their order and make a jump there.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Two keys with flat tangents: from (t0, v0) to (t1, v1) as 3s² - 2s³ of the time fraction s.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // The value at `time`; 0 for a curve without keys. Where two keys share a time, the later one
    // holds from that time on.
    float Evaluate(float time) const;

    // Inserts the key after every key at the same or an earlier time and returns its index (the
    // keys of a curve read from a data file are put in time order first).
    int AddKey(const Keyframe& key);
    // In time order, except for a curve read from a data file, which keeps the file's order (the
    // curve still evaluates by time).
    const std::vector<Keyframe>& Keys() const { return keys; }

    static void Describe(RecordBuilder<AnimationCurve>& t);

private:
    std::vector<Keyframe> keys;
};

} // namespace Engine
