/*
 * Typed access to JSON members for the animation file readers, with errors that name the file, the
 * place and the field. Each Read looks the member up, checks its type and only then writes the
 * output, so a caller presets its default and may ignore the result. An absent member returns
 * false silently, while a wrong type also logs through Error, which keeps a running count.
 */
#include "engine/animation/AnimationData.h"

#include "engine/log/Log.h"

#include <cmath>

namespace Engine {

void AnimationDataReader::Error(const DataPlace& place, std::string_view member, std::string_view message) {
    ++errors;
    // An empty member name means the place itself is at fault, so its prefix alone is named.
    const std::string field = member.empty() ? place.Prefix : place.Field(member);
    std::string text = file + ": ";
    if (!place.Where.empty())
        text += place.Where + (field.empty() ? ": " : ", ");
    if (!field.empty())
        text += "field '" + field + "': ";
    text += message;
    Log::Error(text);
}

// Catches misspelt names, which Read would treat as merely absent. It only reports; reading
// continues.
void AnimationDataReader::CheckMembers(const AnimationJson& object,
                                       std::initializer_list<std::string_view> known,
                                       const DataPlace& place) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool isKnown = false;
        for (std::string_view k : known)
            isKnown = isKnown || it.key() == k;
        if (!isKnown)
            Error(place, it.key(), "unknown member");
    }
}

// The pointer refers into `object` and must not outlive it.
const AnimationJson* AnimationDataReader::Member(const AnimationJson& object, std::string_view field) const {
    auto it = object.find(field);
    return it == object.end() ? nullptr : &*it;
}

bool AnimationDataReader::Read(const AnimationJson& object, std::string_view field, float& out,
                               const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return false;
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Error(place, field, "expected a number");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool AnimationDataReader::Read(const AnimationJson& object, std::string_view field, int& out,
                               const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return false;
    // Tests how the number is stored, so one held as floating point is refused even if its value
    // is whole.
    if (!v->is_number_integer()) {
        Error(place, field, "expected a whole number");
        return false;
    }
    out = v->get<int>();
    return true;
}

bool AnimationDataReader::Read(const AnimationJson& object, std::string_view field, bool& out,
                               const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return false;
    // No conversion from numbers: 0 and 1 are refused.
    if (!v->is_boolean()) {
        Error(place, field, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool AnimationDataReader::Read(const AnimationJson& object, std::string_view field, std::string& out,
                               const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return false;
    if (!v->is_string()) {
        Error(place, field, "expected a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool AnimationDataReader::Read(const AnimationJson& object, std::string_view field, Vector3& out,
                               const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return false;
    // The checks run left to right, so the elements are touched only once the value is known to be
    // a list of exactly three.
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !(*v)[2].is_number()) {
        Error(place, field, "expected three numbers [x, y, z]");
        return false;
    }
    out = Vector3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
    return true;
}

// Null means absent or, after an error has been logged, not a list; callers that require the field
// use contains() to tell the two apart. An empty list is returned as it is, not as null.
const AnimationJson* AnimationDataReader::Array(const AnimationJson& object, std::string_view field,
                                                const DataPlace& place) {
    const AnimationJson* v = Member(object, field);
    if (!v)
        return nullptr;
    if (!v->is_array()) {
        Error(place, field, "expected a list");
        return nullptr;
    }
    return v;
}

// Builds a field name for messages with a zero-based index: "Keys" and 2 give "Keys[2]".
std::string IndexedField(std::string_view field, size_t index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

} // namespace Engine
