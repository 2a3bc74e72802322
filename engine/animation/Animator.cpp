/*
 * Stands between game code and the playback object that holds the running state. Calls fetch the
 * playback through Playback(), which looks for the controller on first use, and AnimatorAccess
 * checks ids, types and layer numbers before a value is touched. A failed check is logged once per
 * key and the caller gets null or -1, which the public methods turn into a neutral answer.
 * Evaluate binds the playback to the object if needed, advances it, and passes the resulting root
 * motion to the receiver or the transform.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorPlayback.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace Engine {

namespace {

// The name getters return references, so their empty answer must be a string that outlives the
// call.
const std::string& Nothing() {
    static const std::string empty;
    return empty;
}

// The article belongs to the text because the error message continues with the word "parameter".
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "a float";
    case AnimatorParameterType::Int:
        return "an int";
    case AnimatorParameterType::Bool:
        return "a bool";
    case AnimatorParameterType::Trigger:
        return "a trigger";
    }
    return "?";
}

} // namespace

// The parameter checks of the public calls, in one place.
class AnimatorAccess {
public:
    // The value of parameter `id` when it exists and has one of the types; else an error (once)
    // and null.
    static AnimatorValue* Value(const Animator& a, int id, std::string_view call,
                                std::initializer_list<AnimatorParameterType> types) {
        // A missing controller was already reported by Playback(), so null is passed on without a
        // second message.
        AnimatorPlayback* p = a.Playback();
        if (!p)
            return nullptr;
        const auto& parameters = p->Controller().Parameters();
        if (id < 0 || id >= static_cast<int>(parameters.size())) {
            // The key holds the id but not the call: SetFloat(9) and GetFloat(9) on a controller
            // with four parameters give one message between them.
            a.ReportOnce("id " + std::to_string(id), a.Where() + ": " + std::string(call) +
                                                         " with parameter id " + std::to_string(id) +
                                                         ", which the controller does not have");
            return nullptr;
        }
        const AnimatorParameter& parameter = parameters[id];
        if (std::find(types.begin(), types.end(), parameter.Type) == types.end()) {
            // Here the call is part of the key, so using SetFloat and GetFloat on the same int
            // parameter is reported once for each.
            a.ReportOnce(parameter.Name + " " + std::string(call),
                         a.Where() + ": " + std::string(call) + " on parameter '" + parameter.Name +
                             "', which is " + TypeName(parameter.Type) + " parameter");
            return nullptr;
        }
        // Values runs parallel to the controller's parameter list, so the range check made against
        // that list covers this index as well.
        return &p->Values[id];
    }

    // Resolves a name for the calls that treat an unknown one as an error; ParameterId asks the
    // controller directly and stays silent.
    static int Id(const Animator& a, std::string_view name) {
        AnimatorPlayback* p = a.Playback();
        if (!p)
            return -1;
        const int id = p->Controller().FindParameter(name);
        if (id < 0)
            a.ReportOnce("parameter " + std::string(name),
                         a.Where() + ": there is no parameter '" + std::string(name) + "'");
        return id;
    }

    static const LayerPlayback* Layer(const Animator& a, int layer) {
        AnimatorPlayback* p = a.Playback();
        if (!p)
            return nullptr;
        if (layer < 0 || layer >= static_cast<int>(p->Layers.size())) {
            a.ReportOnce("layer " + std::to_string(layer),
                         a.Where() + ": there is no layer " + std::to_string(layer) +
                             " (the controller has " + std::to_string(p->Layers.size()) + ")");
            return nullptr;
        }
        return &p->Layers[layer];
    }

    // Checks nothing itself: call it only after Layer() has returned non-null for the same layer,
    // and with a state index taken from that layer's playback.
    static const AnimatorState& State(const Animator& a, int layer, int state) {
        return a.Playback()->Controller().Layers()[layer].States[state];
    }
};

namespace {
using Types = std::initializer_list<AnimatorParameterType>;
constexpr auto Float = AnimatorParameterType::Float;
constexpr auto Int = AnimatorParameterType::Int;
constexpr auto Bool = AnimatorParameterType::Bool;
constexpr auto Trigger = AnimatorParameterType::Trigger;
} // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// AnimatorPlayback, which the header only declares.
Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(RecordBuilder<Animator>& t) {
    t.Field("Controller", &Animator::Controller);
    t.Field("ApplyRootMotion", &Animator::ApplyRootMotion);
}

AnimatorPlayback* Animator::Playback() const {
    if (looked)
        return playback.get();
    // Set before the outcome is known, so a failed search is remembered as well and not repeated
    // on every call. Only SetController clears it.
    looked = true;
    AssetDatabase* assets = GetWorld().Assets();
    // An empty name is tested first, so an animator without one gets that message even in a world
    // that has no assets. The failure branches share one key, as one search can end in only one of
    // them.
    if (Controller.empty()) {
        ReportOnce("controller", Where() + ": no controller is set");
    } else if (!assets) {
        ReportOnce("controller",
                   Where() + ": the world has no assets to read controller '" + Controller + "' from");
    } else if (const AnimatorController* c = AnimationLibrary::Of(*assets).FindController(Controller)) {
        playback = std::make_unique<AnimatorPlayback>(*c);
    } else {
        ReportOnce("controller", Where() + ": its controller '" + Controller + "' could not be read");
    }
    return playback.get();
}

void Animator::ReportOnce(std::string_view key, const std::string& message) const {
    if (std::find(reported.begin(), reported.end(), key) != reported.end())
        return;
    reported.emplace_back(key);
    Log::Error(message);
}

std::string Animator::Where() const {
    std::string where = "Animator on '" + GetGameObject().Path() + "'";
    // Looks at the member instead of calling Playback(), so that building a message never starts a
    // controller search. Messages written before a controller is found therefore lack the file
    // name.
    if (playback)
        where += " (" + playback->Controller().File() + ")";
    return where;
}

int Animator::ParameterId(std::string_view name) const {
    AnimatorPlayback* p = Playback();
    return p ? p->Controller().FindParameter(name) : -1;
}

// The pattern of the setters: the id version gets a pointer to the value after the checks, or null
// and does nothing. The name version resolves the name and forwards to it, so the type check is
// made in one place.
void Animator::SetFloat(int id, float value) {
    if (AnimatorValue* v = AnimatorAccess::Value(*this, id, "SetFloat", Types{Float}))
        v->Float = value;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (const int id = AnimatorAccess::Id(*this, name); id >= 0)
        SetFloat(id, value);
}

void Animator::SetInteger(int id, int value) {
    if (AnimatorValue* v = AnimatorAccess::Value(*this, id, "SetInteger", Types{Int}))
        v->Int = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (const int id = AnimatorAccess::Id(*this, name); id >= 0)
        SetInteger(id, value);
}

void Animator::SetBool(int id, bool value) {
    if (AnimatorValue* v = AnimatorAccess::Value(*this, id, "SetBool", Types{Bool}))
        v->Bool = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (const int id = AnimatorAccess::Id(*this, name); id >= 0)
        SetBool(id, value);
}

void Animator::SetTrigger(int id) {
    // A trigger keeps its state in the Bool member of its value, but has its own type check:
    // SetBool on a trigger is refused.
    if (AnimatorValue* v = AnimatorAccess::Value(*this, id, "SetTrigger", Types{Trigger}))
        v->Bool = true;
}
void Animator::SetTrigger(std::string_view name) {
    if (const int id = AnimatorAccess::Id(*this, name); id >= 0)
        SetTrigger(id);
}

void Animator::ResetTrigger(int id) {
    if (AnimatorValue* v = AnimatorAccess::Value(*this, id, "ResetTrigger", Types{Trigger}))
        v->Bool = false;
}
void Animator::ResetTrigger(std::string_view name) {
    if (const int id = AnimatorAccess::Id(*this, name); id >= 0)
        ResetTrigger(id);
}

float Animator::GetFloat(int id) const {
    const AnimatorValue* v = AnimatorAccess::Value(*this, id, "GetFloat", Types{Float});
    return v ? v->Float : 0.0f;
}
float Animator::GetFloat(std::string_view name) const {
    const int id = AnimatorAccess::Id(*this, name);
    return id >= 0 ? GetFloat(id) : 0.0f;
}

int Animator::GetInteger(int id) const {
    const AnimatorValue* v = AnimatorAccess::Value(*this, id, "GetInteger", Types{Int});
    return v ? v->Int : 0;
}
int Animator::GetInteger(std::string_view name) const {
    const int id = AnimatorAccess::Id(*this, name);
    return id >= 0 ? GetInteger(id) : 0;
}

bool Animator::GetBool(int id) const {
    // Both types are accepted because both store their state in Bool.
    const AnimatorValue* v = AnimatorAccess::Value(*this, id, "GetBool", Types{Bool, Trigger});
    return v && v->Bool;
}
bool Animator::GetBool(std::string_view name) const {
    const int id = AnimatorAccess::Id(*this, name);
    return id >= 0 && GetBool(id);
}

int Animator::LayerCount() const {
    AnimatorPlayback* p = Playback();
    return p ? static_cast<int>(p->Layers.size()) : 0;
}

int Animator::LayerIndex(std::string_view name) const {
    AnimatorPlayback* p = Playback();
    return p ? p->Controller().FindLayer(name) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    // The layer check comes before the fixed weight, so layer 0 answers 1 only when a controller
    // is loaded and has that layer; otherwise the answer is 0.
    return l ? (layer == 0 ? 1.0f : l->Weight) : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Layer 0 is left alone without a message. NaN needs its own case because std::clamp would let
    // it through; other values are limited, so 1.7 becomes 1 and -0.5 becomes 0. The playback
    // member can be used directly because Layer() has already loaded it.
    if (const LayerPlayback* l = AnimatorAccess::Layer(*this, layer); l && layer > 0)
        playback->Layers[layer].Weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    return l ? AnimatorAccess::State(*this, layer, l->State).Name : Nothing();
}

bool Animator::IsInState(std::string_view stateName, int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    // An empty name never matches, not even a state whose own name is empty.
    return l && !stateName.empty() && AnimatorAccess::State(*this, layer, l->State).Name == stateName;
}

float Animator::GetCurrentNormalizedTime(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    return l ? static_cast<float>(l->Time) : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    // A negative Next means that no transition is under way; the next-state queries rely on the
    // same sign.
    return l && l->Next >= 0;
}

const std::string& Animator::GetTransitionName(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    return l && l->Transition ? l->Transition->Name : Nothing();
}

const std::string& Animator::GetNextStateName(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    return l && l->Next >= 0 ? AnimatorAccess::State(*this, layer, l->Next).Name : Nothing();
}

float Animator::GetNextNormalizedTime(int layer) const {
    const LayerPlayback* l = AnimatorAccess::Layer(*this, layer);
    return l && l->Next >= 0 ? static_cast<float>(l->NextTime) : 0.0f;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    AnimatorPlayback* p = Playback();
    if (!p)
        return;
    const AnimatorController& c = p->Controller();
    // Any negative layer means a search through all layers, so only a given layer is checked, and
    // reported if it does not exist.
    if (layer >= 0 && !AnimatorAccess::Layer(*this, layer))
        return;
    // With three layers, layer -1 searches 0 to 2 and layer 1 searches just 1 to 1. The first
    // match ends the search, so a name used in several layers starts in the lowest one only.
    const int first = layer >= 0 ? layer : 0;
    const int last = layer >= 0 ? layer : static_cast<int>(c.Layers().size()) - 1;
    for (int l = first; l <= last; ++l)
        if (const int state = c.FindState(l, stateName); state >= 0) {
            // An infinite or NaN start time becomes 0, so it cannot get into the layer's clock.
            p->Play(l, state, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
            return;
        }
    // Reached when no searched layer has the state. A layer of 0 or more has passed the check
    // above, so indexing Layers() with it is in range.
    ReportOnce("state " + std::string(stateName),
               Where() + ": Play: there is no state '" + std::string(stateName) + "'" +
                   (layer >= 0 ? " in layer '" + c.Layers()[layer].Name + "'" : std::string()));
}

float Animator::GetClipLength(std::string_view clipName) const {
    if (clipName.empty())
        return 0;
    // The controller's own clips are compared by clip name, not state name, and states without a
    // clip are skipped. A match here needs no request to the library.
    if (AnimatorPlayback* p = Playback())
        for (const AnimatorLayer& layer : p->Controller().Layers())
            for (const AnimatorState& state : layer.States)
                if (state.Clip && state.Clip->Name() == clipName)
                    return state.Clip->Length;
    // Also tried when there is no controller. The quiet lookup keeps an absent file from being
    // logged by the library as well as by the message below, which names the animator.
    if (AssetDatabase* assets = GetWorld().Assets())
        if (const AnimationClip* clip = AnimationLibrary::Of(*assets).FindClipQuietly(clipName))
            return clip->Length;
    ReportOnce("clip " + std::string(clipName), Where() + ": GetClipLength: there is no clip '" +
                                                    std::string(clipName) +
                                                    "' in the controller or the assets");
    return 0;
}

Vector3 Animator::DeltaPosition() const { return deltaPosition; }
Quaternion Animator::DeltaRotation() const { return deltaRotation; }

void Animator::SetController(std::string name) {
    Controller = std::move(name);
    // Only drops the old playback; the new controller is looked for by the next call that needs
    // it. Clearing the reported keys lets mistakes be logged afresh against the new controller.
    playback.reset();
    looked = false;
    reported.clear();
}

const AnimatorController* Animator::GetController() const {
    AnimatorPlayback* p = Playback();
    return p ? &p->Controller() : nullptr;
}

void Animator::Rebind() {
    // Just undoes the binding: the next Evaluate finds it unbound and binds again, so the object's
    // hierarchy is searched then and not during this call. Without a playback there is nothing to
    // undo.
    if (playback)
        playback->Unbind();
}

void Animator::Evaluate(float deltaTime) {
    AnimatorPlayback* p = Playback();
    if (!p)
        return;
    if (!p->IsBound())
        p->Bind(GetGameObject());
    Vector3 displacement;
    float turn = 0;
    // A non-finite delta counts as 0, so the pose is still evaluated but infinity or NaN does not
    // reach the state times.
    p->Evaluate(std::isfinite(deltaTime) ? deltaTime : 0.0f, displacement, turn);

    Transform& transform = GetTransform();
    // Uses the rotation from before this evaluation's turn is applied. For an object facing
    // backwards, half a turn about up, a displacement of (0, 0, 1) becomes (0, 0, -1).
    deltaPosition = Math::Rotate(transform.Rotation(), displacement);
    // Compares the bits, so an unchanged turn skips the work of making the quaternion, and even a
    // NaN equals itself. turnMade forces the first build, since madeFromTurn starts at 0 and would
    // match a first turn of 0.
    if (!turnMade || std::memcmp(&turn, &madeFromTurn, sizeof turn) != 0) {
        deltaRotation = Math::AngleAxis(turn, Vector3(0, 1, 0));
        madeFromTurn = turn;
        turnMade = true;
    }
    // A receiver is called even when there was no motion. It may call SetController, which
    // destroys the playback, so p must not be used from here on.
    if (OnAnimatorMove) {
        OnAnimatorMove(deltaPosition, deltaRotation);
    } else if (ApplyRootMotion && (displacement != Vector3(0.0f) || turn != 0)) {
        transform.SetPosition(transform.Position() + deltaPosition);
        // The turn is multiplied on the left so that it acts about the world's up axis; on the
        // right it would act about the object's own, which differs once the object is tilted.
        transform.SetRotation(deltaRotation * transform.Rotation());
    }
}

void Animator::OnEnable() {
    // Without a system nothing is recorded here; one created later collects the animators already
    // enabled in its constructor.
    if (AnimationSystem* system = AnimationSystem::Of(GetWorld()))
        system->Add(*this);
}

void Animator::OnDisable() {
    // Can run in the middle of the animation turn, for example when a receiver disables this
    // animator; Remove then blanks the entry instead of erasing it.
    if (AnimationSystem* system = AnimationSystem::Of(GetWorld()))
        system->Remove(*this);
}

} // namespace Engine
