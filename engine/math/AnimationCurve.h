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

// The value between two neighbouring keys (k0.Time <= time < k1.Time): the one formula every
// sampler of keys uses, so a curve and an animator reading the same keys give the same bits.
inline float HermiteBetween(const Keyframe& k0, const Keyframe& k1, float time) {
    const float span = k1.Time - k0.Time;
    const float s = (time - k0.Time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time; the Hermite basis wants them per unit of s.
    return h00 * k0.Value + h10 * k0.OutTangent * span + h01 * k1.Value + h11 * k1.InTangent * span;
}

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
