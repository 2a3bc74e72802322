/*
 * Plays an animator controller on a hierarchy of objects. The constructor sizes every buffer and
 * fixes the order of targets, which bindings, slots and poses then share by index. Bind must come
 * before a useful evaluation, since it supplies the rest pose and the places to write. Evaluate
 * then advances each layer's clock, gathers root motion, ends or starts a transition, samples the
 * clips into scratch poses and blends them upwards from the first layer into one base pose, which
 * is written out once at the end. Values holds the parameters that steer speeds and conditions,
 * and starting a transition resets the triggers it used.
 */
#include "engine/animation/AnimatorPlayback.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/AnimationClip.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

// Where a transform's parts sit among its ten values.
constexpr int PositionAt = 0, RotationAt = 3, ScaleAt = 7;

// The index is used unchecked, so it must be a real state of that layer; callers test Next for -1
// first.
const AnimatorState& StateOf(const AnimatorController& c, size_t layer, int state) {
    return c.Layers()[layer].States[state];
}

bool Loops(const AnimatorState& state) { return state.Clip && state.Clip->Loop; }

using Math::SameBits;

// Math::Slerp(q, q, t), what a layer meets for every bone it does not animate: both ends are the
// same normalised rotation, so that normalisation is made once; the rest is the same operations on
// the same values, and anything but the short path's case is left to Math::Slerp.
Quaternion SlerpToItself(const Quaternion& q, float t) {
    // The clamp and both normalisations stay because the result has to match Math::Slerp exactly,
    // not just closely.
    const float clamped = Math::Clamp01(t);
    const Quaternion start = Math::Normalize(q);
    const float dot = Math::Dot(start, start);
    // Written as a negation so that a NaN dot product also goes to Math::Slerp, as does a rotation
    // that normalising did not bring to unit length.
    if (!(dot > 1.0f - 1e-6f))
        return Math::Slerp(q, q, t);
    return Math::Normalize(start * (1.0f - clamped) + start * clamped);
}

} // namespace

AnimatorPlayback::AnimatorPlayback(const AnimatorController& controller) : controller(controller) {
    // Values runs parallel to the controller's parameters, so a parameter index serves for both.
    // Only a Bool takes its default flag; a Trigger starts unset.
    for (const AnimatorParameter& p : controller.Parameters())
        Values.push_back(
            {p.DefaultFloat, p.DefaultInt, p.Type == AnimatorParameterType::Bool && p.DefaultBool});
    for (const AnimatorLayer& l : controller.Layers()) {
        LayerPlayback layer;
        layer.State = std::clamp(l.DefaultState, 0, static_cast<int>(l.States.size()) - 1);
        layer.Weight = l.Weight;
        Layers.push_back(layer);
    }
    const size_t size = static_cast<size_t>(controller.PoseSize());
    rest.assign(size, 0.0f);
    // All poses have the same length and layout, which is what lets Evaluate copy, blend and swap
    // them whole.
    base = poseA = poseB = rest;
    targetCount = controller.Targets().size();
    euler.assign(targetCount, Vector3(0.0f));
    bindings.assign(targetCount, Binding{});
    for (const AnimatedTarget& t : controller.Targets())
        slots.push_back({t.Offset, t.Size, t.Property != nullptr, t.HasPosition, t.HasRotation, t.HasScale});
    // Two blocks of targetCount entries per layer, the layout EulersOf and SlerpsOf index. With 3
    // targets, the Next block of layer 1 starts at (1 * 2 + 1) * 3 = 9.
    keptEulers.assign(Layers.size() * 2 * targetCount, KeptEuler{});
    keptSlerps.assign(Layers.size() * 2 * targetCount, KeptSlerp{});
    // The pair starts out consistent, so Write needs no flag to tell whether the kept result has
    // been made.
    writtenRaw.assign(targetCount, Quaternion(1, 0, 0, 0));
    writtenUnit.assign(targetCount, Math::Normalize(Quaternion(1, 0, 0, 0)));
    for (const AnimatorLayer& l : controller.Layers()) {
        std::vector<size_t>& firsts = stateCurves.emplace_back();
        for (const AnimatorState& state : l.States) {
            // The state's first curve is the current end of the flat list. States with 4 and 2
            // tracks at the very start get 0 and 4, and a state without tracks shares the start of
            // the one after it.
            firsts.push_back(sampled.size());
            for (const AnimatorTrack& track : state.Tracks) {
                const AnimationCurve& curve = state.Clip->Curves[track.Curve].Curve;
                const std::vector<Keyframe>& keys = curve.Keys();
                SampledCurve c;
                c.Curve = &curve;
                // Points straight into the clip's keys, so the clips must stay alive and their
                // keys unchanged for as long as this playback is used.
                c.Keys = keys.data();
                c.Count = static_cast<uint32_t>(keys.size());
                // Keys with equal times still count as sorted; Sample then uses the last of them
                // as the segment's start.
                c.Sorted = std::is_sorted(keys.begin(), keys.end(),
                                          [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
                sampled.push_back(c);
            }
        }
    }
}

// Clamps to the first and last key, and in between tries the segment of the previous call before
// searching. Segment is only a hint: a wrong one costs a search but never changes the value.
float AnimatorPlayback::Sample(SampledCurve& c, float time) {
    if (!c.Sorted)
        return c.Curve->Evaluate(time);
    const Keyframe* keys = c.Keys;
    const uint32_t n = c.Count;
    if (n == 0)
        return 0.0f;
    // As AnimationCurve::Evaluate: a NaN time reads the first key.
    if (!(time > keys[0].Time))
        return keys[0].Value;
    if (time >= keys[n - 1].Time)
        return keys[n - 1].Value;
    // The later key is the first whose time is above `time`: between 1 and n - 1 here.
    uint32_t next = c.Segment;
    // The kept segment holds only if keys[next - 1].Time <= time < keys[next].Time. With keys at
    // 0, 1 and 2 and Segment 1, time 1.5 fails the test, and the search stops at 2. Starting again
    // from 1 also covers a loop that has jumped back.
    if (next < 1 || next >= n || !(time < keys[next].Time) || time < keys[next - 1].Time) {
        next = 1;
        // Needs no bound check, because the last key is already known to lie after `time`.
        while (!(time < keys[next].Time))
            ++next;
        c.Segment = next;
    }
    const Keyframe& k1 = keys[next];
    const Keyframe& k0 = keys[next - 1];
    return HermiteBetween(k0, k1, time);
}

void AnimatorPlayback::Bind(GameObject& root) {
    const auto& targets = controller.Targets();
    std::fill(rest.begin(), rest.end(), 0.0f);
    for (size_t i = 0; i < targets.size(); ++i) {
        const AnimatedTarget& target = targets[i];
        Binding& binding = bindings[i];
        // Clears what an earlier Bind found, so a target missing under the new root is not written
        // to the old object.
        binding = Binding{};
        float* values = rest.data() + target.Offset;
        // The zero fill would leave a transform with a zero quaternion and zero scale; this gives
        // it the identity instead, which stays if the bone is not found.
        if (!target.Property) {
            // A bone that is not there still has a sensible pose to blend.
            values[RotationAt + 3] = 1;
            values[ScaleAt] = values[ScaleAt + 1] = values[ScaleAt + 2] = 1;
        }
        const std::string field =
            target.FirstClip->File() + ": field 'Curves[" + std::to_string(target.FirstCurve) + "]";
        Transform* bone = root.GetTransform().Find(target.Path);
        if (!bone) {
            Log::Error(field + ".Path': there is no object '" + target.Path + "' under '" + root.Path() +
                       "' (animator controller '" + controller.Name() + "')");
            continue;
        }
        if (!target.Property) {
            const Vector3 p = bone->LocalPosition(), s = bone->LocalScale();
            const Quaternion q = bone->LocalRotation();
            values[PositionAt] = p.x, values[PositionAt + 1] = p.y, values[PositionAt + 2] = p.z;
            values[RotationAt] = q.x, values[RotationAt + 1] = q.y, values[RotationAt + 2] = q.z,
            values[RotationAt + 3] = q.w;
            values[ScaleAt] = s.x, values[ScaleAt + 1] = s.y, values[ScaleAt + 2] = s.z;
            binding.Bone = bone;
            // Clips animate rotation as separate Euler angles, so Pose needs the rest rotation in
            // that form to fill the axes a clip has no curve for.
            binding.RestEuler = Math::EulerAngles(q);
            binding.Bound = true;
            continue;
        }
        Component* carrier =
            target.Property->Find ? target.Property->Find(bone->GetGameObject(), target.Argument) : nullptr;
        if (!carrier) {
            Log::Error(field + ".Property': '" + bone->GetGameObject().Path() +
                       "' has nothing that carries " + target.PropertyName +
                       " properties (animator controller '" + controller.Name() + "')");
            continue;
        }
        // A property that cannot be read keeps the zeros as its rest values.
        if (target.Property->Read)
            target.Property->Read(*carrier, target.Argument, values);
        binding.Carrier = carrier;
        binding.Bound = true;
    }
    // Set even when some targets were not found; each Binding's own flag decides whether Write
    // touches it.
    bound = true;
}

// A 4 second clip at speed 2 gives 0.5 lengths per second. A state without a clip counts as one
// second long, so its exit times are in seconds at speed 1.
double AnimatorPlayback::Rate(const AnimatorState& state) const {
    double speed = state.Speed;
    if (state.SpeedParameter >= 0)
        speed *= Values[state.SpeedParameter].Float;
    return speed / (state.Clip ? state.Clip->Length : 1.0f);
}

// Triggers are read through the same Bool as bools and are not reset here, so testing a transition
// that does not fire leaves them set.
bool AnimatorPlayback::Holds(const AnimatorCondition& condition) const {
    const AnimatorValue& v = Values[condition.Parameter];
    const bool isFloat = controller.Parameters()[condition.Parameter].Type == AnimatorParameterType::Float;
    const float number = isFloat ? v.Float : static_cast<float>(v.Int);
    switch (condition.Mode) {
    case AnimatorConditionMode::If:
        return v.Bool;
    case AnimatorConditionMode::IfNot:
        return !v.Bool;
    case AnimatorConditionMode::Greater:
        return number > condition.Threshold;
    case AnimatorConditionMode::Less:
        return number < condition.Threshold;
    case AnimatorConditionMode::Equals:
        // Equality is between integers, with the threshold rounded to the nearest one: 1.9999
        // compares as 2.
        return v.Int == static_cast<int>(std::lround(condition.Threshold));
    case AnimatorConditionMode::NotEquals:
        return v.Int != static_cast<int>(std::lround(condition.Threshold));
    }
    return false;
}

// The exit time, if there is one, and every condition must hold together. A transition with
// neither fires at the first chance.
bool AnimatorPlayback::Fires(const AnimatorTransition& transition, const LayerPlayback& layer,
                             const AnimatorState& source) const {
    if (transition.HasExitTime) {
        const double e = transition.ExitTime, n = layer.Time, p = layer.PreviousTime;
        bool reached;
        // Here the time is counted from the state's start over all loops, so an exit time of 2.5
        // means two and a half plays.
        if (!Loops(source) || e >= 1) {
            reached = n >= e;
        } else {
            // Within a loop the exit point counts from the moment it is passed to the loop's end;
            // a step that wraps into the next loop still counts when it passed the point on the way.
            const double loop = std::floor(n), previousLoop = std::floor(p);
            // With e = 0.75, a step from 0.7 to 1.1 ends at 0.1 of the new loop but counts, as 0.7
            // lay before the exit point. A step from 0.8 to 1.1 does not. A step of a whole length
            // or more passes every point.
            reached = n - p >= 1 || n - loop >= e || (loop > previousLoop && p - previousLoop < e);
        }
        if (!reached)
            return false;
    }
    for (const AnimatorCondition& c : transition.Conditions)
        if (!Holds(c))
            return false;
    return true;
}

// Resets only the triggers named by the transition that fired, so that one setting of a trigger
// starts one transition.
void AnimatorPlayback::Start(LayerPlayback& layer, const AnimatorTransition& transition) {
    for (const AnimatorCondition& c : transition.Conditions)
        if (controller.Parameters()[c.Parameter].Type == AnimatorParameterType::Trigger)
            Values[c.Parameter].Bool = false;
    // An instant transition changes the state directly and leaves Next at -1, so the same
    // evaluation already poses the destination from its beginning.
    if (transition.Duration <= 0) {
        layer.State = transition.Destination;
        layer.Time = layer.PreviousTime = 0;
        return;
    }
    layer.Next = transition.Destination;
    layer.NextTime = layer.NextPreviousTime = 0;
    // The pointer refers to the controller's own data, which must not be moved while the
    // transition runs.
    layer.Transition = &transition;
    layer.Elapsed = 0;
}

// Transitions from any state are tried before the state's own, each list in its stored order, and
// the first that fires wins. At most one starts per call, so a chain of instant transitions takes
// one evaluation per link.
void AnimatorPlayback::TryStart(LayerPlayback& layer, const AnimatorLayer& data) {
    const AnimatorState& source = data.States[layer.State];
    for (const AnimatorTransition& t : data.AnyStateTransitions) {
        if (t.Destination == layer.State && !t.CanTransitionToSelf)
            continue;
        if (Fires(t, layer, source))
            return Start(layer, t);
    }
    for (const AnimatorTransition& t : source.Transitions)
        if (Fires(t, layer, source))
            return Start(layer, t);
}

// The share of the next state: 0 outside a transition, and 0.1 seconds into one of 0.4 gives 0.25.
float AnimatorPlayback::TransitionWeight(const LayerPlayback& layer) {
    if (layer.Next < 0)
        return 0;
    const float duration = layer.Transition ? layer.Transition->Duration : 0;
    return duration > 0 ? std::clamp(layer.Elapsed / duration, 0.0f, 1.0f) : 1.0f;
}

// Adds to the totals rather than setting them, so the two sides of a transition can be summed with
// weights that add up to 1.
void AnimatorPlayback::AddRootMotion(const AnimatorState& state, double from, double to, float weight,
                                     Vector3& displacement, float& turn) const {
    const AnimationClip* clip = state.Clip;
    if (!clip || !clip->HasRootMotion || weight <= 0)
        return;
    // Spread evenly over the clip, so a looping clip's total is exact across its wrap-arounds; a
    // clip that holds its last pose moves only while it plays.
    const double progress = clip->Loop ? to - from : std::clamp(to, 0.0, 1.0) - std::clamp(from, 0.0, 1.0);
    // From 0.9 to 1.2 a looping clip contributes 0.3 of its total, a clip that holds its end only
    // 0.1.
    const float share = static_cast<float>(progress) * weight;
    displacement += clip->RootDisplacement * share;
    turn += clip->RootTurn * share;
}

// Overwrites only the channels the state has tracks for, so `pose` must already hold what the
// others should keep. Rotation is the exception: one animated axis replaces the whole rotation,
// its other axes coming from the rest pose.
void AnimatorPlayback::Pose(const AnimatorState& state, double normalizedTime, std::vector<float>& pose,
                            KeptEuler* kept, SampledCurve* curves) {
    const AnimationClip* clip = state.Clip;
    if (!clip)
        return;
    // At 2.25 a looping clip is read at 0.25 and any other at its end. Taking the floor also maps
    // backward play into the clip, -0.25 becoming 0.75.
    const double n =
        clip->Loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
    const float time = static_cast<float>(n) * clip->Length;
    // The scratch angles are shared by all layers and states, so they must be reset before the
    // tracks write to them.
    for (int t : state.RotatedTargets)
        euler[t] = bindings[t].RestEuler;
    // `curves` must be the block CurvesOf gives for this same state, as the two are matched by
    // index alone.
    for (size_t i = 0; i < state.Tracks.size(); ++i) {
        const AnimatorTrack& track = state.Tracks[i];
        const float value = Sample(curves[i], time);
        const Slot& target = slots[track.Target];
        float* values = pose.data() + target.Offset;
        // A property's channel is a direct index. For a bone, channels 0 to 2 are position, 3 to 5
        // Euler angles and 6 up scale; the quaternion takes four values, so scale channel 7 lands
        // at index 8.
        if (target.IsProperty)
            values[track.Channel] = value;
        else if (track.Channel < 3)
            values[PositionAt + track.Channel] = value;
        else if (track.Channel < 6)
            euler[track.Target][track.Channel - 3] = value;
        else
            values[ScaleAt + track.Channel - 6] = value;
    }
    // Converted only after all tracks have run, since the three angles of one rotation may come
    // from separate tracks.
    for (int t : state.RotatedTargets) {
        KeptEuler& k = kept[t];
        if (!k.Made || !SameBits(k.Degrees, euler[t])) {
            k.Degrees = euler[t];
            k.Rotation = Math::Euler(euler[t]);
            k.Made = true;
        }
        const Quaternion q = k.Rotation;
        float* values = pose.data() + slots[t].Offset + RotationAt;
        values[0] = q.x, values[1] = q.y, values[2] = q.z, values[3] = q.w;
    }
}

void AnimatorPlayback::Blend(std::vector<float>& into, const std::vector<float>& other, float weight,
                             KeptSlerp* kept) const {
    if (weight <= 0)
        return;
    // A full weight copies the pose whole, which skips the slerps and avoids rounding.
    if (weight >= 1) {
        std::copy(other.begin(), other.end(), into.begin());
        return;
    }
    for (size_t ti = 0; ti < targetCount; ++ti) {
        const Slot& target = slots[ti];
        float* a = into.data() + target.Offset;
        const float* b = other.data() + target.Offset;
        if (target.IsProperty) {
            for (int i = 0; i < target.Size; ++i)
                a[i] += (b[i] - a[i]) * weight;
            continue;
        }
        for (int i : {PositionAt, PositionAt + 1, PositionAt + 2, ScaleAt, ScaleAt + 1, ScaleAt + 2})
            a[i] += (b[i] - a[i]) * weight;
        // Poses store x, y, z, w while the constructor takes w first.
        const Quaternion qa(a[RotationAt + 3], a[RotationAt], a[RotationAt + 1], a[RotationAt + 2]);
        const Quaternion qb(b[RotationAt + 3], b[RotationAt], b[RotationAt + 1], b[RotationAt + 2]);
        KeptSlerp& k = kept[ti];
        // A fresh entry has weight -1, which no blend reaching this point can have, so the first
        // use always computes.
        if (!SameBits(k.Weight, weight) || !SameBits(k.From, qa) || !SameBits(k.To, qb)) {
            k.From = qa;
            k.To = qb;
            k.Weight = weight;
            k.Result = SameBits(qa, qb) ? SlerpToItself(qa, weight) : Math::Slerp(qa, qb, weight);
        }
        const Quaternion q = k.Result;
        a[RotationAt] = q.x, a[RotationAt + 1] = q.y, a[RotationAt + 2] = q.z, a[RotationAt + 3] = q.w;
    }
}

// Sets only the parts some curve animates, leaving the rest of the transform to other code.
// Objects destroyed since Bind give a null handle and are passed over.
void AnimatorPlayback::Write() {
    const auto& targets = controller.Targets();
    for (size_t i = 0; i < targets.size(); ++i) {
        const Binding& binding = bindings[i];
        if (!binding.Bound)
            continue;
        const Slot& slot = slots[i];
        const float* v = base.data() + slot.Offset;
        if (slot.IsProperty) {
            const AnimatedTarget& target = targets[i];
            if (Component* carrier = binding.Carrier.Get(); carrier && target.Property->Write)
                target.Property->Write(*carrier, target.Argument, v);
            continue;
        }
        Transform* bone = binding.Bone.Get();
        if (!bone)
            continue;
        if (slot.HasPosition)
            bone->SetLocalPosition(Vector3(v[PositionAt], v[PositionAt + 1], v[PositionAt + 2]));
        if (slot.HasRotation) {
            const Quaternion raw(v[RotationAt + 3], v[RotationAt], v[RotationAt + 1], v[RotationAt + 2]);
            if (!SameBits(raw, writtenRaw[i])) {
                writtenRaw[i] = raw;
                writtenUnit[i] = Math::Normalize(raw);
            }
            bone->SetLocalRotation(writtenUnit[i]);
        }
        if (slot.HasScale)
            bone->SetLocalScale(Vector3(v[ScaleAt], v[ScaleAt + 1], v[ScaleAt + 2]));
    }
}

void AnimatorPlayback::Evaluate(float deltaTime, Vector3& displacement, float& turn) {
    displacement = Vector3(0.0f);
    turn = 0;
    // Starting from the rest pose each time keeps one frame's result from feeding into the next.
    std::copy(rest.begin(), rest.end(), base.begin());
    const auto& layers = controller.Layers();
    for (size_t li = 0; li < Layers.size(); ++li) {
        LayerPlayback& layer = Layers[li];
        const AnimatorLayer& data = layers[li];
        // The first layer has nothing beneath it to blend with, so its Weight is ignored.
        const float weight = li == 0 ? 1.0f : layer.Weight;

        // The previous time is kept for root motion and for exit times, which both look at the
        // stretch between the two.
        layer.PreviousTime = layer.Time;
        layer.Time += deltaTime * Rate(data.States[layer.State]);
        if (layer.Next >= 0) {
            layer.NextPreviousTime = layer.NextTime;
            layer.NextTime += deltaTime * Rate(data.States[layer.Next]);
            layer.Elapsed += deltaTime;
        }

        // The root motion of the stretch just played, weighted as the pose of its end.
        Vector3 layerDisplacement(0.0f);
        float layerTurn = 0;
        const float toNext = TransitionWeight(layer);
        AddRootMotion(data.States[layer.State], layer.PreviousTime, layer.Time, 1 - toNext, layerDisplacement,
                      layerTurn);
        bool moves = data.States[layer.State].Clip && data.States[layer.State].Clip->HasRootMotion;
        if (layer.Next >= 0) {
            const AnimatorState& next = data.States[layer.Next];
            AddRootMotion(next, layer.NextPreviousTime, layer.NextTime, toNext, layerDisplacement, layerTurn);
            moves = moves || (next.Clip && next.Clip->HasRootMotion);
        }
        // A layer whose playing clips carry no root motion leaves the motion from below alone
        // instead of pulling it towards zero. Otherwise it blends: 2 below and 4 here at weight
        // 0.5 give 3.
        if (moves) {
            displacement += (layerDisplacement - displacement) * weight;
            turn += (layerTurn - turn) * weight;
        }

        // The next state takes over with the time it has already played, so the pose does not
        // jump. This comes after the root motion, which still needs both states.
        if (layer.Next >= 0 && layer.Elapsed >= (layer.Transition ? layer.Transition->Duration : 0)) {
            layer.State = layer.Next;
            layer.Time = layer.NextTime;
            layer.PreviousTime = layer.NextPreviousTime;
            layer.Next = -1;
            layer.Transition = nullptr;
            layer.Elapsed = 0;
        }
        // No interruptions: a layer in a transition starts no other until it has finished.
        if (layer.Next < 0)
            TryStart(layer, data);

        // Skipped only now, so a layer with no weight still keeps time, changes state and uses up
        // triggers.
        if (weight <= 0)
            continue;
        // Looked up after the transition steps, which may have changed the layer's state.
        const AnimatorState& current = StateOf(controller, li, layer.State);
        // A state without a clip poses what the layers below posed, which at full weight takes
        // their place unchanged.
        if (!current.Clip && layer.Next < 0 && (li == 0 || weight >= 1))
            continue;
        // Starting from the layers below lets channels this state does not animate show through.
        std::copy(base.begin(), base.end(), poseA.begin());
        Pose(current, layer.Time, poseA, EulersOf(li, Current), CurvesOf(li, layer.State));
        if (layer.Next >= 0) {
            std::copy(base.begin(), base.end(), poseB.begin());
            Pose(StateOf(controller, li, layer.Next), layer.NextTime, poseB, EulersOf(li, Next),
                 CurvesOf(li, layer.Next));
            Blend(poseA, poseB, TransitionWeight(layer), SlerpsOf(li, AcrossTransition));
        }
        // The swap saves a copy; poseA then holds stale values, but it is refilled before its next
        // use.
        if (li == 0)
            base.swap(poseA);
        else
            Blend(base, poseA, weight, SlerpsOf(li, OverLayersBelow));
    }
    Write();
}

// Drops any transition in progress. Both times are set alike so that the jump yields no root
// motion and passes no exit point. The indices are not checked and must be valid.
void AnimatorPlayback::Play(int layerIndex, int state, float normalizedTime) {
    LayerPlayback& layer = Layers[layerIndex];
    layer.State = state;
    layer.Time = layer.PreviousTime = normalizedTime;
    layer.Next = -1;
    layer.Transition = nullptr;
    layer.Elapsed = 0;
}

} // namespace Engine
