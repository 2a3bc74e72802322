/*
 * Evaluates a keyframed curve by binary search for the segment around a time. The search needs
 * keys in time order, which the constructor and AddKey establish; keys loaded through Describe may
 * come in any order, so Evaluate checks on each call. Sorting is stable, which keeps the order of
 * keys that share a time.
 */
#include "engine/math/AnimationCurve.h"

#include "engine/assets/Reflection.h"

#include <algorithm>
#include <iterator>

namespace Engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; }

float EvaluateSorted(const std::vector<Keyframe>& keys, float time) {
    if (keys.empty())
        return 0.0f;
    // Written so that a NaN time reads the first key rather than running off the segments.
    if (!(time > keys.front().Time))
        return keys.front().Value;
    if (time >= keys.back().Time)
        return keys.back().Value;

    Keyframe probe;
    probe.Time = time;
    // Time now lies strictly between the first and last key, so next is neither begin nor end and
    // the segment's span is above zero. For keys at 0, 1, 1, 2 and time 1, next is the key at 2
    // and k0 the second key at 1.
    const auto next = std::upper_bound(keys.begin(), keys.end(), probe, EarlierKey);
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *std::prev(next);
    return HermiteBetween(k0, k1, time);
}

} // namespace

void Keyframe::Describe(RecordBuilder<Keyframe>& t) {
    t.Field("Time", &Keyframe::Time);
    t.Field("Value", &Keyframe::Value);
    t.Field("InTangent", &Keyframe::InTangent);
    t.Field("OutTangent", &Keyframe::OutTangent);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {
    std::stable_sort(this->keys.begin(), this->keys.end(), EarlierKey);
}

// The tangents stay at their default 0. EaseInOut(0, 0, 2, 10) at time 0.5 has s = 0.25 and gives
// 1.5625.
AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    Keyframe start;
    start.Time = t0;
    start.Value = v0;
    Keyframe end;
    end.Time = t1;
    end.Value = v1;
    return AnimationCurve({start, end});
}

float AnimationCurve::Evaluate(float time) const {
    // The data loader fills the keys as the file lists them, with no hook to sort them afterwards.
    if (!std::is_sorted(keys.begin(), keys.end(), EarlierKey)) {
        // Evaluate is const, so it sorts a copy, on every call until AddKey puts the keys
        // themselves in order.
        std::vector<Keyframe> sorted = keys;
        std::stable_sort(sorted.begin(), sorted.end(), EarlierKey);
        return EvaluateSorted(sorted, time);
    }
    return EvaluateSorted(keys, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::is_sorted(keys.begin(), keys.end(), EarlierKey))
        std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    const auto at = std::upper_bound(keys.begin(), keys.end(), key, EarlierKey);
    const auto inserted = keys.insert(at, key);
    return static_cast<int>(inserted - keys.begin());
}

void AnimationCurve::Describe(RecordBuilder<AnimationCurve>& t) { t.Field("keys", &AnimationCurve::keys); }

} // namespace Engine
