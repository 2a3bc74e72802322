/*
 * Turns the JSON text of an animator controller into index-linked tables. Parse reads the text
 * into a JSON tree and runs a Reader over it in three passes: parameters, layers, then the
 * animated targets. Each pass builds on the one before: states and conditions look up parameters
 * by name, and the target table is gathered from the clips that the states hold. Problems below
 * the root are reported and reading goes on, so a controller still comes back. The Find functions
 * search the finished tables by name, and FindParameter also serves the Reader while it works.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimatedProperty.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationData.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/log/Log.h"
#include "engine/storage/JsonParse.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Engine {

namespace {

constexpr int TransformSize = 10; // position 3, rotation 4, scale 3

// Lower-case names for messages, not the spellings a file uses ("Float"). The "?" is reached only
// by a value outside the enum.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

struct ModeName {
    std::string_view Name;
    AnimatorConditionMode Mode;
};
// The spellings a condition's "Mode" may have. They are compared exactly, so "greater" is not
// found. A mode added here also needs a case in ModeFits and a mention in the messages of
// Condition.
constexpr ModeName Modes[] = {
    {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEquals", AnimatorConditionMode::NotEquals},
};

// Tells whether a condition of this mode can be put to a parameter of this type. A trigger takes
// If but not IfNot, and a float takes no Equals or NotEquals. ModesFor words the same table for
// messages, so the two have to change together.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
        return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEquals:
        return type == AnimatorParameterType::Int;
    }
    return false;
}

const char* ModesFor(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "Greater or Less";
    case AnimatorParameterType::Int:
        return "Greater, Less, Equals or NotEquals";
    case AnimatorParameterType::Bool:
        return "If or IfNot";
    case AnimatorParameterType::Trigger:
        return "If";
    }
    return "?";
}

} // namespace

// Fills one controller while Parse runs. Being nested, it may write the controller's private
// tables directly. It holds the controller and the library by reference and owns neither.
// Parameters, Layers and Targets have to run in this order.
struct AnimatorController::Reader {
    AnimatorController& c;
    AnimationDataReader data;
    AnimationLibrary& library;

    // Appends the accepted entries to the controller's table. A refused entry leaves no gap, so an
    // index is a place in the table and not in the file: if entry 0 is broken, entry 1 becomes
    // parameter 0. Messages still count by the file.
    void Parameters(const AnimationJson& root) {
        const AnimationJson* list = data.Array(root, "Parameters", {});
        if (!list)
            return;
        for (size_t i = 0; i < list->size(); ++i) {
            const AnimationJson& p = (*list)[i];
            const DataPlace place{"", IndexedField("Parameters", i)};
            if (!p.is_object()) {
                data.Error(place, "", "expected an object with \"Name\" and \"Type\"");
                continue;
            }
            data.CheckMembers(p, {"Name", "Type", "Default"}, place);
            AnimatorParameter parameter;
            std::string type;
            if (!data.Read(p, "Name", parameter.Name, place) || parameter.Name.empty()) {
                data.Error(place, "Name", "every parameter needs a name");
                continue;
            }
            // Searches what has been accepted so far, so of two parameters with one name the first
            // stays and the later one is dropped.
            if (c.FindParameter(parameter.Name) >= 0) {
                data.Error(place, "Name", "there is already a parameter '" + parameter.Name + "'");
                continue;
            }
            // The result needs no test: whatever is not one of the four names ends in the error
            // branch below.
            data.Read(p, "Type", type, place);
            if (type == "Float")
                parameter.Type = AnimatorParameterType::Float;
            else if (type == "Int")
                parameter.Type = AnimatorParameterType::Int;
            else if (type == "Bool")
                parameter.Type = AnimatorParameterType::Bool;
            else if (type == "Trigger")
                parameter.Type = AnimatorParameterType::Trigger;
            else {
                data.Error(place, "Type",
                           "'" + type + "' is not a parameter type (Float, Int, Bool or Trigger)");
                continue;
            }
            // The type has to be settled first, because it decides which field "Default" is read
            // into and as what.
            switch (parameter.Type) {
            case AnimatorParameterType::Float:
                data.Read(p, "Default", parameter.DefaultFloat, place);
                break;
            case AnimatorParameterType::Int:
                data.Read(p, "Default", parameter.DefaultInt, place);
                break;
            case AnimatorParameterType::Bool:
                data.Read(p, "Default", parameter.DefaultBool, place);
                break;
            case AnimatorParameterType::Trigger:
                // A default on a trigger is reported, but the parameter itself is kept.
                if (p.contains("Default"))
                    data.Error(place, "Default", "a trigger starts unset and takes no default");
                break;
            }
            c.parameters.push_back(std::move(parameter));
        }
    }

    // The state names of a layer come first, so that transitions may name states further down.
    void StateNames(const AnimationJson& states, AnimatorLayer& layer, const std::string& where) {
        // Adds exactly one state for every entry of the file, good or bad. Layers relies on this
        // when it walks the JSON array and layer.States with the same index.
        for (size_t i = 0; i < states.size(); ++i) {
            const AnimationJson& s = states[i];
            AnimatorState state;
            const DataPlace place{where, IndexedField("States", i)};
            if (!s.is_object()) {
                data.Error(place, "", "expected an object with \"Name\" and \"Clip\"");
            } else if (!data.Read(s, "Name", state.Name, place) || state.Name.empty()) {
                data.Error(place, "Name", "every state needs a name");
            } else if (std::any_of(layer.States.begin(), layer.States.end(),
                                   [&](const AnimatorState& o) { return o.Name == state.Name; })) {
                data.Error(place, "Name", "there is already a state '" + state.Name + "' in this layer");
                // Without a name the duplicate is passed over by Layers, and transitions to this
                // name lead to the first state that has it.
                state.Name.clear();
            }
            // Kept even when broken, so that indices match the file; a nameless state is never
            // reached because nothing can name it.
            layer.States.push_back(std::move(state));
        }
    }

    // Fills in a state that StateNames has already placed in the layer. `state` is an element of
    // layer.States, so nothing may be added to that vector while this runs, or the reference would
    // dangle.
    void State(const AnimationJson& s, AnimatorLayer& layer, AnimatorState& state,
               const std::string& layerWhere) {
        const DataPlace place{layerWhere + ", state '" + state.Name + "'", ""};
        data.CheckMembers(s, {"Name", "Clip", "Speed", "SpeedParameter", "Transitions"}, place);
        std::string clip;
        // A missing or empty "Clip" is not reported here; the state keeps its null clip.
        if (data.Read(s, "Clip", clip, place) && !clip.empty()) {
            // A plain pointer is kept, here and later in AnimatedTarget::FirstClip, so the clips
            // have to live as long as the controller is used. When no clip is found, whether the
            // file exists decides only which of the two messages is given. The state stays in the
            // layer with a null clip, and Targets then skips it.
            state.Clip = library.FindClipQuietly(clip);
            const std::filesystem::path path = library.ClipPath(clip);
            if (!state.Clip)
                data.Error(place, "Clip",
                           (std::filesystem::exists(path) ? "the clip '" + clip + "' could not be read ("
                                                          : "there is no clip '" + clip + "' (") +
                               path.string() + ")");
        }
        data.Read(s, "Speed", state.Speed, place);
        std::string speedParameter;
        if (data.Read(s, "SpeedParameter", speedParameter, place) && !speedParameter.empty()) {
            // The index can be stored for good, since Parameters has finished and the table no
            // longer changes. A parameter that is missing or not a float leaves SpeedParameter at
            // -1.
            const int id = c.FindParameter(speedParameter);
            if (id < 0)
                data.Error(place, "SpeedParameter", "there is no parameter '" + speedParameter + "'");
            else if (c.parameters[id].Type != AnimatorParameterType::Float)
                data.Error(place, "SpeedParameter",
                           "'" + speedParameter + "' is a " + TypeName(c.parameters[id].Type) +
                               " parameter; a speed multiplier is a float");
            else
                state.SpeedParameter = id;
        }
        if (const AnimationJson* list = data.Array(s, "Transitions", place))
            Transitions(*list, "Transitions", layer, state.Transitions, place.Where, false);
    }

    void Transitions(const AnimationJson& list, std::string_view field, const AnimatorLayer& layer,
                     std::vector<AnimatorTransition>& out, const std::string& where, bool fromAnyState) {
        // Refused transitions leave no gap in `out`: if the second of three is dropped, the third
        // ends up at index 1. The order of the rest is that of the file, and messages use the
        // file's index.
        for (size_t i = 0; i < list.size(); ++i) {
            AnimatorTransition t;
            if (Transition(list[i], DataPlace{where, IndexedField(field, i)}, layer, t, fromAnyState))
                out.push_back(std::move(t));
        }
    }

    // Fills `t` and tells whether the caller may keep it. A missing or unknown target or a refused
    // condition drops the transition. A negative time or a misplaced "CanTransitionToSelf" is
    // reported, but the transition stays.
    bool Transition(const AnimationJson& j, const DataPlace& place, const AnimatorLayer& layer,
                    AnimatorTransition& t, bool fromAnyState) {
        if (!j.is_object()) {
            data.Error(place, "", "expected an object with \"To\" (the transition is left out)");
            return false;
        }
        data.CheckMembers(j, {"To", "Name", "Duration", "ExitTime", "CanTransitionToSelf", "Conditions"},
                          place);
        std::string to;
        if (!data.Read(j, "To", to, place)) {
            data.Error(place, "To",
                       "missing: the state the transition leads to (the transition is left out)");
            return false;
        }
        // Broken states have an empty name, so an empty "To" is kept from matching one of them.
        const auto target = std::find_if(layer.States.begin(), layer.States.end(),
                                         [&](const AnimatorState& s) { return !to.empty() && s.Name == to; });
        if (target == layer.States.end()) {
            data.Error(place, "To",
                       "there is no state '" + to + "' in layer '" + layer.Name +
                           "' (the transition is left out)");
            return false;
        }
        // An index rather than a pointer, so it stays right when the layer is moved into the
        // controller. All states of the layer are in place by now, which lets a transition lead to
        // a later state or to its own.
        t.Destination = static_cast<int>(target - layer.States.begin());
        data.Read(j, "Name", t.Name, place);
        if (data.Read(j, "Duration", t.Duration, place) && t.Duration < 0) {
            data.Error(place, "Duration", "must not be negative (0 is used)");
            t.Duration = 0;
        }
        // The presence of the field sets the flag, so "ExitTime": 0 differs from no exit time at
        // all. A value of -0.5 is reported and becomes an exit time of 0, not a transition without
        // one.
        if (data.Read(j, "ExitTime", t.ExitTime, place)) {
            t.HasExitTime = true;
            if (t.ExitTime < 0) {
                data.Error(place, "ExitTime", "must not be negative (0 is used)");
                t.ExitTime = 0;
            }
        }
        // The read stands before the && so that the value is checked and stored for both kinds of
        // transition; only the message depends on the kind.
        if (data.Read(j, "CanTransitionToSelf", t.CanTransitionToSelf, place) && !fromAnyState)
            data.Error(place, "CanTransitionToSelf", "only an any-state transition takes it");
        // In the loop below, Condition stands to the left of `&& ok` so that it runs for every
        // entry even after one has failed. The other way round, the first failure would hide the
        // messages of those after it.
        bool ok = true;
        if (const AnimationJson* conditions = data.Array(j, "Conditions", place))
            for (size_t i = 0; i < conditions->size(); ++i)
                ok = Condition((*conditions)[i], place.Nested(IndexedField("Conditions", i)), t) && ok;
        if (!ok)
            data.Error(place, "",
                       "the transition is left out, so that it cannot fire on a condition it lost");
        return ok;
    }

    // Reads one condition and appends it to `t` as the last step, so a refusal leaves t.Conditions
    // as it was. The false it then returns makes Transition drop the whole transition, not just
    // this condition.
    bool Condition(const AnimationJson& j, const DataPlace& place, AnimatorTransition& t) {
        if (!j.is_object()) {
            data.Error(place, "", "expected an object with \"Parameter\" and \"Mode\"");
            return false;
        }
        data.CheckMembers(j, {"Parameter", "Mode", "Threshold"}, place);
        AnimatorCondition condition;
        std::string parameter, mode;
        if (!data.Read(j, "Parameter", parameter, place)) {
            data.Error(place, "Parameter", "missing");
            return false;
        }
        condition.Parameter = c.FindParameter(parameter);
        if (condition.Parameter < 0) {
            data.Error(place, "Parameter", "there is no parameter '" + parameter + "'");
            return false;
        }
        if (!data.Read(j, "Mode", mode, place)) {
            data.Error(place, "Mode", "missing: If, IfNot, Greater, Less, Equals or NotEquals");
            return false;
        }
        const auto found = std::find_if(std::begin(Modes), std::end(Modes),
                                        [&](const ModeName& m) { return m.Name == mode; });
        if (found == std::end(Modes)) {
            data.Error(place, "Mode",
                       "'" + mode + "' is not a mode (If, IfNot, Greater, Less, Equals or NotEquals)");
            return false;
        }
        condition.Mode = found->Mode;
        // The condition's index is known to be valid here, as a negative one has returned above.
        // The type is needed because a mode can be well spelled and still not fit: "Greater" on a
        // Bool parameter is refused here.
        const AnimatorParameterType type = c.parameters[condition.Parameter].Type;
        if (!ModeFits(condition.Mode, type)) {
            data.Error(place, "Mode",
                       "'" + parameter + "' is a " + TypeName(type) + " parameter: its modes are " +
                           ModesFor(type));
            return false;
        }
        const bool needsThreshold =
            condition.Mode != AnimatorConditionMode::If && condition.Mode != AnimatorConditionMode::IfNot;
        if (!data.Read(j, "Threshold", condition.Threshold, place)) {
            if (needsThreshold && !j.contains("Threshold")) {
                data.Error(place, "Threshold", "missing: the value the parameter is compared with");
                return false;
            }
        } else if (!needsThreshold) {
            // Reported only: the condition is still added.
            data.Error(place, "Threshold", "If and IfNot compare with nothing");
        }
        t.Conditions.push_back(condition);
        return true;
    }

    // Reads the layers in the order of the file and adds one for every entry, so here an index
    // does match the file. With no layers at all the error is logged and the table stays empty,
    // yet Parse still returns the controller.
    void Layers(const AnimationJson& root) {
        const AnimationJson* list = data.Array(root, "Layers", {});
        if (!list || list->empty()) {
            data.Error({}, "Layers", "a controller needs at least one layer");
            return;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const AnimationJson& l = (*list)[i];
            AnimatorLayer layer;
            // Stands in when the file gives no name: the second layer is then "Layer 1", since the
            // count starts at 0.
            layer.Name = "Layer " + std::to_string(i);
            if (!l.is_object()) {
                data.Error({"", IndexedField("Layers", i)}, "", "expected an object with \"States\"");
                // A layer that is not an object still takes its place, with one nameless state, so
                // that later layers keep their index and DefaultState 0 points at something.
                layer.States.emplace_back();
                c.layers.push_back(std::move(layer));
                continue;
            }
            data.Read(l, "Name", layer.Name, {"", IndexedField("Layers", i)});
            // Messages from here on name the layer instead of its index, so this has to come after
            // the name is read.
            const std::string where = "layer '" + layer.Name + "'";
            const DataPlace place{where, ""};
            data.CheckMembers(l, {"Name", "Weight", "DefaultState", "States", "AnyState"}, place);
            if (data.Read(l, "Weight", layer.Weight, place)) {
                if (i == 0 && layer.Weight != 1)
                    data.Error(place, "Weight", "the first layer always weighs 1");
                if (layer.Weight < 0 || layer.Weight > 1)
                    data.Error(place, "Weight", "must be between 0 and 1");
            }
            // Brings the weight into range whatever was reported above: on the first layer 0.5
            // becomes 1, on a later one 1.5 becomes 1 and -0.2 becomes 0.
            layer.Weight = i == 0 ? 1.0f : std::clamp(layer.Weight, 0.0f, 1.0f);
            const AnimationJson* states = data.Array(l, "States", place);
            if (!states || states->empty())
                data.Error(place, "States", "a layer needs at least one state");
            else
                StateNames(*states, layer, where);
            // A second pass over the states, now that all names are known. `states` may be null,
            // but then layer.States is empty and the body does not run. Otherwise both have the
            // same length, because StateNames adds one state per entry.
            for (size_t s = 0; s < layer.States.size(); ++s)
                if ((*states)[s].is_object() && !layer.States[s].Name.empty())
                    State((*states)[s], layer, layer.States[s], where);
            if (const AnimationJson* any = data.Array(l, "AnyState", place))
                Transitions(*any, "AnyState", layer, layer.AnyStateTransitions, where, true);
            // An unknown name is reported and leaves DefaultState at 0, its initial value.
            std::string defaultState;
            if (data.Read(l, "DefaultState", defaultState, place)) {
                const auto it = std::find_if(layer.States.begin(), layer.States.end(),
                                             [&](const AnimatorState& s) { return s.Name == defaultState; });
                if (it == layer.States.end())
                    data.Error(place, "DefaultState",
                               "there is no state '" + defaultState + "' (the first state is used)");
                else
                    layer.DefaultState = static_cast<int>(it - layer.States.begin());
            }
            if (layer.States.empty()) {
                // Something to stand in: every query of the layer then answers this one nameless state.
                layer.States.emplace_back();
            }
            c.layers.push_back(std::move(layer));
        }
    }

    // Returns the index of the target that a curve drives, adding it on first use. Path, property
    // and argument together are the key, while the channel is not part of it: the curves for
    // position x and rotation y of one bone, both without a property, share one target. Two
    // arguments of the same property on one path make two.
    int TargetOf(const ClipCurve& curve, const AnimationClip& clip, int curveIndex) {
        for (size_t i = 0; i < c.targets.size(); ++i) {
            const AnimatedTarget& t = c.targets[i];
            if (t.Path == curve.Path && t.Property == curve.Kind && t.Argument == curve.Argument)
                return static_cast<int>(i);
        }
        AnimatedTarget t;
        t.Path = curve.Path;
        t.Property = curve.Kind;
        t.PropertyName = curve.KindName;
        t.Argument = curve.Argument;
        // A transform gets its full 10 values even if a single channel is animated, so its size
        // does not depend on which curves turn up later.
        t.Size = curve.Kind ? static_cast<int>(curve.Kind->Channels.size()) : TransformSize;
        // Set when the target is created and not touched again, so messages name the first clip in
        // layer and state order.
        t.FirstClip = &clip;
        t.FirstCurve = curveIndex;
        c.targets.push_back(std::move(t));
        return static_cast<int>(c.targets.size() - 1);
    }

    // Binds every state's curves to the table of what the controller animates.
    void Targets() {
        for (AnimatorLayer& layer : c.layers)
            for (AnimatorState& state : layer.States) {
                if (!state.Clip)
                    continue;
                const auto& curves = state.Clip->Curves;
                for (size_t i = 0; i < curves.size(); ++i) {
                    // TargetOf may grow the table and move its elements, so the reference `t` is
                    // taken after the call, and tracks store the index instead of a pointer.
                    const int target = TargetOf(curves[i], *state.Clip, static_cast<int>(i));
                    AnimatedTarget& t = c.targets[target];
                    state.Tracks.push_back({static_cast<int>(i), target, curves[i].Channel});
                    // The position, rotation and scale flags concern transforms only; a property
                    // curve is done once it has its track.
                    if (curves[i].Kind)
                        continue;
                    // Three channels make a part: channel 4 gives 4 / 3 = 1, a rotation, and
                    // channel 6 gives 2, a scale. The flags add up over all states, so they tell
                    // what any clip of the controller animates on this target.
                    const int part = curves[i].Channel / 3;
                    t.HasPosition = t.HasPosition || part == 0;
                    t.HasRotation = t.HasRotation || part == 1;
                    t.HasScale = t.HasScale || part == 2;
                    // Up to three Euler curves can turn the same bone, hence the search: the
                    // target is listed once per state, however many of them there are.
                    if (part == 1 && std::find(state.RotatedTargets.begin(), state.RotatedTargets.end(),
                                               target) == state.RotatedTargets.end())
                        state.RotatedTargets.push_back(target);
                }
            }
        // Lays the targets end to end in one pose. A bone, a property with 4 channels and another
        // bone start at 0, 10 and 14, and the pose size is 24. A controller whose clips animate
        // nothing has a pose size of 0.
        int offset = 0;
        for (AnimatedTarget& t : c.targets) {
            t.Offset = offset;
            offset += t.Size;
        }
        c.poseSize = offset;
    }
};

std::unique_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, std::string name,
                                                              std::string file, AnimationLibrary& clips) {
    AnimationJson root;
    // Text the quick reader refuses gets the library's own verdict, as it always had.
    if (std::string problem; !ParseJson(text, root, problem))
        root = AnimationJson::parse(text.begin(), text.end(), nullptr, false);
    // With exceptions switched off, the parser hands back a discarded value for bad text instead
    // of throwing. Valid JSON that is not an object, such as an array, is refused here as well.
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(
            file +
            ": not a valid animator controller (expected a JSON object with \"Parameters\" and \"Layers\")");
        return nullptr;
    }
    auto controller = std::make_unique<AnimatorController>();
    controller->name = std::move(name);
    // Copied, not moved, because the reader's messages need the file name too and take over the
    // string in the next line.
    controller->file = file;
    Reader reader{*controller, AnimationDataReader(std::move(file)), clips};
    reader.data.CheckMembers(root, {"Parameters", "Layers"}, {});
    reader.Parameters(root);
    reader.Layers(root);
    reader.Targets();
    return controller;
}

// Compares names one by one and returns the first match. During Parse it sees the parameters
// accepted so far, which is how duplicates are found.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].Name == parameterName)
            return static_cast<int>(i);
    return -1;
}

// Layer names are not checked for duplicates when they are read; of two layers with the same name,
// the first is found.
int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].Name == layerName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size()) || stateName.empty())
        return -1;
    const auto& states = layers[layer].States;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].Name == stateName)
            return static_cast<int>(i);
    return -1;
}

} // namespace Engine
