/*
 * Turns a clip's JSON text into curves ready to evaluate. Parse reads the header fields, then
 * takes each curve through three steps: its property name is resolved to a channel, its keys are
 * read and given tangents, and it is checked against the curves already accepted. A curve that
 * fails a step is logged and dropped while the rest of the clip goes on loading. Registered
 * property kinds are looked up during parsing, so they must be registered beforehand.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/AnimationData.h"
#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The order is part of the channel numbering: a name's position here, times three, plus its axis
// gives the channel.
constexpr std::string_view TransformKinds[] = {"LocalPosition", "LocalRotation", "LocalScale"};
constexpr std::string_view Axes[] = {"x", "y", "z"};

// Splits "<Kind>.<Argument>.<Channel>" (the argument may be absent) and resolves it; false with
// `problem` set when the name means nothing.
bool ResolveProperty(ClipCurve& curve, std::string& problem) {
    const std::string& name = curve.Property;
    // In "Material._Color.a" the dots are at 8 and 15, which gives kind "Material", argument
    // "_Color" and channel "a". With a single dot both positions are equal and the argument is
    // empty. Further dots stay inside the argument.
    const size_t first = name.find('.'), last = name.rfind('.');
    // Refuses a name with no dot, with nothing before the first dot or with nothing after the last
    // one.
    if (first == std::string::npos || first == 0 || last + 1 == name.size()) {
        problem = "'" + name + "' is not a property: expected <Kind>.<Channel>, such as LocalPosition.x";
        return false;
    }
    const std::string kind = name.substr(0, first);
    const std::string channel = name.substr(last + 1);
    const std::string argument = last > first ? name.substr(first + 1, last - first - 1) : std::string();

    for (int k = 0; k < 3; ++k) {
        if (kind != TransformKinds[k])
            continue;
        for (int a = 0; a < 3; ++a)
            if (argument.empty() && channel == Axes[a]) {
                // LocalRotation.y has k = 1 and a = 1, hence channel 4. Kind stays null, which
                // marks the curve as a transform one.
                curve.Channel = k * 3 + a;
                return true;
            }
        // Also reached when a transform name carries an argument, as in "LocalPosition.foo.x".
        problem = "'" + name + "': a " + kind + " channel is x, y or z";
        return false;
    }

    const AnimatedPropertyKind* registered = AnimatedProperties::Find(kind);
    if (!registered) {
        problem = "'" + name + "': there is no property kind '" + kind +
                  "' (LocalPosition, LocalRotation, LocalScale or a registered kind such as Material)";
        return false;
    }
    // True for both mismatches: an argument is needed but absent, or present but not taken.
    if (registered->TakesArgument == argument.empty()) {
        problem = "'" + name + "': " + kind +
                  (registered->TakesArgument ? " needs a name between kind and channel (Material._Color.r)"
                                             : " takes no name between kind and channel");
        return false;
    }
    const auto& channels = registered->Channels;
    const auto it = std::find(channels.begin(), channels.end(), channel);
    if (it == channels.end()) {
        std::string known;
        for (const std::string& c : channels)
            known += (known.empty() ? "" : ", ") + c;
        problem = "'" + name + "': " + kind + " has no channel '" + channel + "' (" + known + ")";
        return false;
    }
    // The curve keeps a pointer into the registry, which owns the kind.
    curve.Kind = registered;
    curve.KindName = kind;
    curve.Argument = argument;
    curve.Channel = static_cast<int>(it - channels.begin());
    return true;
}

// One malformed key rejects the whole curve, and `out` is assigned only once every key has been
// read.
bool ReadKeys(const AnimationJson& keys, AnimationCurve& out, AnimationDataReader& reader,
              const DataPlace& place) {
    struct Key {
        Keyframe Frame;
        bool HasTangents = false;
    };
    std::vector<Key> read;
    for (size_t i = 0; i < keys.size(); ++i) {
        const AnimationJson& k = keys[i];
        const bool numbers = k.is_array() && std::all_of(k.begin(), k.end(), [](const AnimationJson& v) {
                                 return v.is_number() && std::isfinite(v.get<double>());
                             });
        // Three elements are refused too, since tangents come as a pair.
        if (!numbers || (k.size() != 2 && k.size() != 4)) {
            reader.Error(place, IndexedField("Keys", i),
                         "expected [time, value] or [time, value, inTangent, outTangent]");
            return false;
        }
        Key key;
        key.Frame.Time = k[0].get<float>();
        key.Frame.Value = k[1].get<float>();
        if (k.size() == 4) {
            key.HasTangents = true;
            key.Frame.InTangent = k[2].get<float>();
            key.Frame.OutTangent = k[3].get<float>();
        }
        read.push_back(key);
    }
    if (read.empty()) {
        reader.Error(place, "Keys", "a curve needs at least one key");
        return false;
    }
    // Keys may be listed in any order. The sort is stable, so keys sharing a time keep their order
    // from the file.
    std::stable_sort(read.begin(), read.end(),
                     [](const Key& a, const Key& b) { return a.Frame.Time < b.Frame.Time; });
    const size_t n = read.size();
    // Two keys at the same time have no span; the slope is then 0 instead of a division by zero.
    auto slope = [&](size_t a, size_t b) {
        const float span = read[b].Frame.Time - read[a].Frame.Time;
        return span > 0 ? (read[b].Frame.Value - read[a].Frame.Value) / span : 0.0f;
    };
    std::vector<Keyframe> frames;
    for (size_t i = 0; i < n; ++i) {
        Keyframe f = read[i].Frame;
        // A lone key has no neighbour to take a slope from and keeps the tangents it was read
        // with.
        if (!read[i].HasTangents && n > 1) {
            // For keys [0, -30], [0.4, 30], [0.8, -30] the first gets 60 / 0.4 = 150, the middle
            // one, measured from first to last, 0, and the last -150.
            const float s = slope(i == 0 ? 0 : i - 1, i + 1 == n ? i : i + 1);
            f.InTangent = f.OutTangent = s;
        }
        frames.push_back(f);
    }
    out = AnimationCurve(std::move(frames));
    return true;
}

} // namespace

std::unique_ptr<AnimationClip> AnimationClip::Parse(std::string_view text, std::string name,
                                                    std::string file) {
    AnimationDataReader reader(file);
    AnimationJson root;
    // Text the quick reader refuses gets the library's own verdict, as it always had.
    if (std::string problem; !ParseJson(text, root, problem))
        root = AnimationJson::parse(text.begin(), text.end(), nullptr, false);
    // The fallback parse runs with exceptions off and reports bad text as a discarded value, which
    // is caught here together with valid JSON that is no object.
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(file +
                   ": not a valid animation clip (expected a JSON object with \"Length\" and \"Curves\")");
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    clip->name = std::move(name);
    clip->file = std::move(file);
    const DataPlace top;
    reader.CheckMembers(root, {"Length", "Loop", "RootMotion", "Curves"}, top);

    // Read stays silent about an absent member, so a required one needs its own check. The clip
    // still loads, with the default of 1 s.
    if (!root.contains("Length"))
        reader.Error(top, "Length", "missing: the clip's length in seconds");
    // Read into a local first, so that a zero or negative length never reaches the clip.
    float length = 1;
    if (reader.Read(root, "Length", length, top)) {
        if (length > 0)
            clip->Length = length;
        else
            reader.Error(top, "Length", "must be above 0 (1 s is used)");
    }
    reader.Read(root, "Loop", clip->Loop, top);

    if (auto it = root.find("RootMotion"); it != root.end()) {
        if (!it->is_object()) {
            reader.Error(top, "RootMotion", "expected an object with \"Displacement\" and \"Turn\"");
        } else {
            const DataPlace motion = top.Nested("RootMotion");
            // Set as soon as the object is present: an empty one, or one with bad members, still
            // counts as root motion and keeps the default displacement and turn.
            clip->HasRootMotion = true;
            reader.CheckMembers(*it, {"Displacement", "Turn"}, motion);
            reader.Read(*it, "Displacement", clip->RootDisplacement, motion);
            reader.Read(*it, "Turn", clip->RootTurn, motion);
        }
    }

    // A clip without "Curves" is accepted silently and may consist of root motion alone.
    if (const AnimationJson* curves = reader.Array(root, "Curves", top)) {
        for (size_t i = 0; i < curves->size(); ++i) {
            const AnimationJson& c = (*curves)[i];
            const DataPlace place = top.Nested(IndexedField("Curves", i));
            if (!c.is_object()) {
                reader.Error(place, "", "expected an object with \"Path\", \"Property\" and \"Keys\"");
                continue;
            }
            reader.CheckMembers(c, {"Path", "Property", "Keys"}, place);
            ClipCurve curve;
            // An absent path stays empty, which addresses the animator's own object.
            reader.Read(c, "Path", curve.Path, place);
            // Read returns false both for an absent member and for one of the wrong type. The
            // second has been logged already, so only absence is reported here; "Keys" below
            // follows the same pattern.
            if (!reader.Read(c, "Property", curve.Property, place)) {
                if (!c.contains("Property"))
                    reader.Error(place, "Property", "missing");
                continue;
            }
            std::string problem;
            if (!ResolveProperty(curve, problem)) {
                reader.Error(place, "Property", problem);
                continue;
            }
            const AnimationJson* keys = reader.Array(c, "Keys", place);
            if (!keys) {
                if (!c.contains("Keys"))
                    reader.Error(place, "Keys", "missing");
                continue;
            }
            if (!ReadKeys(*keys, curve.Curve, reader, place))
                continue;
            // The first curve for a path and property wins. Only accepted curves are compared, so
            // one dropped for bad keys does not block a later one with the same name.
            const bool repeated =
                std::any_of(clip->Curves.begin(), clip->Curves.end(), [&](const ClipCurve& o) {
                    return o.Path == curve.Path && o.Property == curve.Property;
                });
            if (repeated) {
                reader.Error(place, "", "'" + curve.Path + "' " + curve.Property + " already has a curve");
                continue;
            }
            clip->Curves.push_back(std::move(curve));
        }
    }
    return clip;
}

} // namespace Engine
