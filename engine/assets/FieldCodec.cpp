/*
 * Moves values between JSON and typed fields in memory, driven by the field descriptions rather
 * than by code for each class. ReadValue switches on the field's kind, checks the value and writes
 * it through the given address; ReadMembersOf matches an object's members to fields, and the two
 * call each other for nested records. Both are templates, so either parsed JSON form gives the
 * same results and messages. Problems go to the context's OnError and reading continues, with the
 * returned bool telling whether everything was accepted. WriteFieldValue and WriteRecord form the
 * opposite direction and recurse the same way.
 */
#include "engine/assets/FieldCodec.h"

#include "engine/assets/ActionListCodec.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/math/Math.h"
#include "engine/object/Component.h"
#include "engine/storage/JsonTree.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Engine {

using json = nlohmann::ordered_json;

namespace {

std::string KindName(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

// Uses the same words as the overload above, so a message does not depend on which parser produced
// the value.
std::string KindName(const JsonValue& v) {
    using Kind = JsonValue::Kind;
    switch (v.type()) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "a boolean";
    case Kind::Unsigned:
    case Kind::Integer: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
    }
    return "an unsupported value";
}

// The text of a string value, from either kind of parsed value.
std::string_view StringOf(const json& v) { return *v.get_ptr<const std::string*>(); }
// Callers test is_string() first: the overload above dereferences a pointer that is null for other
// kinds.
std::string_view StringOf(const JsonValue& v) { return v.str(); }

bool ReadActions(const json& v, ActionList& list, FieldReadContext& ctx, const std::string& path) {
    return ReadActionList(v, list, ctx, path);
}
bool ReadActions(const JsonValue& v, ActionList& list, FieldReadContext& ctx, const std::string& path) {
    return ReadActionList(v, list, ctx, path);
}

// Gives false whatever happens, so a reader can report and fail in one return statement. Without
// an OnError the problem is dropped silently.
bool Fail(FieldReadContext& ctx, const std::string& path, const std::string& message) {
    if (ctx.OnError)
        ctx.OnError(path, message);
    return false;
}

// A number as the messages show it: 300, 0.5, 3.40282347e+38.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Empty when `v` is a number a float can hold, else why it is not.
template <class Json> std::string FloatProblem(const Json& v) {
    if (!v.is_number())
        return "found " + KindName(v) + " where a number belongs";
    const double d = v.template get<double>();
    // Tested before narrowing, since converting a double beyond the float range is undefined: 1e39
    // is refused, while 0.1 merely gets rounded later.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return "the number " + v.dump() + " does not fit a float (at most " +
               NumberText(std::numeric_limits<float>::max()) + " either way)";
    return {};
}

// `problem` stays empty when the value is not an array of the right length: the caller says what
// was expected.
template <class Json>
bool ReadFloats(const Json& v, float* out, size_t minCount, size_t maxCount, size_t& count, std::string& problem) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        return false;
    size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        const auto& element = *it;
        if (std::string why = FloatProblem(element); !why.empty()) {
            problem = "element " + std::to_string(i) + ": " + why;
            return false;
        }
        // On a bad later element the earlier ones have been written already. Callers therefore
        // read into a local array and assign the field only after success; the array must have
        // room for maxCount.
        out[i] = static_cast<float>(element.template get<double>());
    }
    count = v.size();
    return true;
}

// Both bounds are included, and a null pointer means there are none.
bool IsWithin(double value, const FieldLimits* limits) {
    return !limits || (value >= limits->Min && value <= limits->Max);
}

template <class Json> std::string OutOfLimits(const Json& v, const FieldLimits& limits) {
    std::string range;
    // An infinite bound leaves that side open. With a minimum of 0 and an infinite maximum, -1
    // gives "the value -1 is out of range (at least 0)".
    if (std::isinf(limits.Min))
        range = "at most " + NumberText(limits.Max);
    else if (std::isinf(limits.Max))
        range = "at least " + NumberText(limits.Min);
    else
        range = "from " + NumberText(limits.Min) + " to " + NumberText(limits.Max);
    return "the value " + v.dump() + " is out of range (" + range + ")";
}

bool IsEnumValue(const FieldType& type, int64_t value) {
    // A type without names has nothing to check against.
    if (type.EnumValues.empty())
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    int64_t bits = 0;
    for (auto& [name, known] : type.EnumValues) {
        if (known == value)
            return true;
        bits |= known;
    }
    // `bits` now joins all the known values. With flags 1, 2 and 4 it is 7: 5 passes as 1 and 4
    // together, 8 fails because it has a bit outside 7, and 0 passes even without a name. Negative
    // numbers count only when a name has exactly that value.
    return type.EnumIsFlags && value >= 0 && (value & ~bits) == 0;
}

// The kinds whose current value can be printed without a context, as they hold no references.
// ReadValue uses this to decide whether a message can quote the default that stays in place.
bool IsPlainValue(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::String:
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4:
    case FieldKind::Quaternion:
    case FieldKind::Color:
    case FieldKind::Enum:
        return true;
    default:
        return false;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(std::string_view s, Color& out) {
    // Either '#' and six digits or '#' and eight; this also makes sure the loop below finds both
    // digits of each pair.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    float c[4] = {0, 0, 0, 1};
    // One pass for each pair of digits: three for 7 characters, four for 9. Without the fourth
    // pair alpha keeps its 1. "#FF8000" gives 1, 128 / 255 (about 0.502), 0 and alpha 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0)
            return false;
        c[i] = (hi * 16 + lo) / 255.0f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// The JSON library writes a float widened to double, so 0.1f would read "0.10000000149011612". The
// double with the fewest digits that still reads back as the same float writes "0.1".
json ShortestNumber(float value) {
    // Infinity and NaN have no JSON number; the library writes them as null.
    if (!std::isfinite(value))
        return value;
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so the loop finds a match
    // for a finite value. 0.1f stops at one digit, a float third at eight with 0.33333334.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            return std::strtod(text, nullptr);
    }
    return value;
}

json Floats(std::initializer_list<float> values) {
    json a = json::array();
    for (float f : values)
        a.push_back(ShortestNumber(f));
    return a;
}

} // namespace

namespace {

// Declared ahead because ReadValue needs it for nested records, and its definition in turn calls
// ReadValue.
template <class Json>
bool ReadMembersOf(const Json& object, const RecordInfo& info, const FieldInfo* const* plan, void* record,
                   FieldReadContext& ctx, const std::string& path);

template <class Json>
bool ReadValue(const Json& v, const FieldType& type, void* address, FieldReadContext& ctx, const std::string& path,
               const FieldLimits* limits) {
    // A refused plain value keeps what the field held, its default: the message says which.
    auto fail = [&](const std::string& message) {
        std::string kept;
        if (IsPlainValue(type.Kind))
            kept = "; the default " + WriteFieldValue(type, address, FieldWriteContext{}).dump() + " is used";
        return Fail(ctx, path, message + kept);
    };
    auto expected = [&](const std::string& what) {
        return fail("expected " + what + " (" + type.Name + "), found " + KindName(v));
    };
    // `what` is only spelled out for a message.
    auto floats = [&](float* out, size_t minCount, size_t maxCount, size_t& count, auto&& what) {
        std::string problem;
        if (ReadFloats(v, out, minCount, maxCount, count, problem))
            return true;
        // An empty problem means the shape was wrong, so the message says what belongs there.
        // Otherwise it names the bad element, as in "element 1: found a string where a number
        // belongs".
        if (problem.empty())
            expected(what());
        else
            fail(type.Name + " " + problem);
        return false;
    };
    switch (type.Kind) {
    case FieldKind::Bool:
        if (!v.is_boolean())
            return expected("true or false");
        *static_cast<bool*>(address) = v.template get<bool>();
        return true;
    case FieldKind::Int: {
        // A number written as 3.0 is parsed as a float and refused here, even though its value is
        // whole.
        if (!v.is_number_integer())
            return expected("an integer");
        // Unsigned is checked apart: read as signed, 18446744073709551615 would pass as -1.
        const bool fits = v.is_number_unsigned()
                              ? v.template get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                              : v.template get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    v.template get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits)
            return fail("the integer " + v.dump() + " does not fit an int (" +
                        std::to_string(std::numeric_limits<int>::min()) + " to " +
                        std::to_string(std::numeric_limits<int>::max()) + ")");
        const int n = static_cast<int>(v.template get<int64_t>());
        // IsWithin is false only when limits exist, so dereferencing the pointer in the message is
        // valid.
        if (!IsWithin(n, limits))
            return fail(OutOfLimits(v, *limits));
        *static_cast<int*>(address) = n;
        return true;
    }
    case FieldKind::Float: {
        if (!v.is_number())
            return expected("a number");
        if (std::string problem = FloatProblem(v); !problem.empty())
            return fail(problem);
        const double d = v.template get<double>();
        // Compares the number as the file gives it, before it is rounded to a float.
        if (!IsWithin(d, limits))
            return fail(OutOfLimits(v, *limits));
        *static_cast<float*>(address) = static_cast<float>(d);
        return true;
    }
    case FieldKind::String:
        if (!v.is_string())
            return expected("a string");
        *static_cast<std::string*>(address) = StringOf(v);
        return true;
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Vector4: {
        // Passed as both the least and the greatest count, so the array must have exactly this
        // length.
        size_t n = type.Kind == FieldKind::Vector2 ? 2 : type.Kind == FieldKind::Vector3 ? 3 : 4;
        float f[4] = {};
        size_t count = 0;
        if (!floats(f, n, n, count, [n] { return "an array of " + std::to_string(n) + " numbers"; }))
            return false;
        if (n == 2)
            *static_cast<Vector2*>(address) = Vector2(f[0], f[1]);
        else if (n == 3)
            *static_cast<Vector3*>(address) = Vector3(f[0], f[1], f[2]);
        else
            *static_cast<Vector4*>(address) = Vector4(f[0], f[1], f[2], f[3]);
        return true;
    }
    case FieldKind::Quaternion: {
        float f[4] = {};
        size_t count = 0;
        // The number of elements picks the meaning: three are Euler angles, four a quaternion. The
        // file puts w last while the constructor takes it first, hence f[3] in front. Normalising
        // lets a file hold rounded or scaled components: [0, 0, 0, 2] ends up as [0, 0, 0, 1].
        if (!floats(f, 3, 4, count,
                    [] { return std::string("Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]"); }))
            return false;
        *static_cast<Quaternion*>(address) =
            count == 3 ? Math::Euler(f[0], f[1], f[2]) : Math::Normalize(Quaternion(f[3], f[0], f[1], f[2]));
        return true;
    }
    case FieldKind::Color: {
        // Strings are hex colours, and anything else must be an array. Array components are taken
        // as written, on the scale where hex FF is 1, and no range is enforced here.
        if (v.is_string()) {
            Color c;
            if (!ParseHexColor(StringOf(v), c))
                return fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + v.dump());
            *static_cast<Color*>(address) = c;
            return true;
        }
        float f[4] = {0, 0, 0, 1};
        size_t count = 0;
        if (!floats(f, 3, 4, count, [] { return std::string("a colour [r, g, b] or [r, g, b, a]"); }))
            return false;
        *static_cast<Color*>(address) = Color(f[0], f[1], f[2], count == 4 ? f[3] : 1.0f);
        return true;
    }
    case FieldKind::Enum: {
        auto names = [&] {
            std::string list;
            for (auto& [name, value] : type.EnumValues)
                list += (list.empty() ? "" : ", ") + name;
            if (type.EnumIsFlags)
                list += ", or a sum of their flags";
            return list;
        };
        // Names must match exactly, including case, and a string stands for one name only;
        // combined flags have to be given as a number.
        if (v.is_string()) {
            const std::string_view text = StringOf(v);
            for (auto& [name, value] : type.EnumValues)
                if (name == text) {
                    type.WriteEnum(address, value);
                    return true;
                }
            return fail("unknown value " + v.dump() + " of " + type.Name + " (known: " + names() + ")");
        }
        if (v.is_number_integer()) {
            // The unsigned test comes first, so that IsEnumValue gets a number that survives the
            // conversion to int64_t.
            const bool known = (!v.is_number_unsigned() || v.template get<uint64_t>() <= uint64_t(INT64_MAX)) &&
                               IsEnumValue(type, v.template get<int64_t>());
            if (!known)
                return fail("the number " + v.dump() + " is no value of " + type.Name + " (known: " + names() +
                            ")");
            type.WriteEnum(address, static_cast<int>(v.template get<int64_t>()));
            return true;
        }
        return expected("a value name");
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
        if (v.is_null())
            return type.AssignObject(address, nullptr);
        if (!v.is_number_integer())
            return expected("a local object id or null");
        // Ids are signed: read as one, 18446744073709551615 would find the object with id -1.
        if (v.is_number_unsigned() && v.template get<uint64_t>() > uint64_t(INT64_MAX))
            return Fail(ctx, path, "no object or component with id " + v.dump() + " in this file");
        // Without a ResolveId no id can be found, so a context that leaves it unset accepts only
        // null for references.
        Object* target = ctx.ResolveId ? ctx.ResolveId(v.template get<int64_t>()) : nullptr;
        if (!target)
            return Fail(ctx, path, "no object or component with id " + v.dump() + " in this file");
        if (type.Kind == FieldKind::ComponentRef) {
            // An object id stands for the first component of the field's class on that object.
            if (auto* go = dynamic_cast<GameObject*>(target)) {
                // AssignObject returns false for a component of another class, so trying them in
                // order finds the first that fits and assigns it in the same step.
                for (auto& c : go->Components())
                    if (type.AssignObject(address, c.get()))
                        return true;
                return Fail(ctx, path, "the object with id " + v.dump() + " ('" + go->Name() + "') has no " +
                                           type.Name);
            }
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            // A field for an object also accepts the id of a component, which then stands for the
            // object it sits on.
            target = &c->GetGameObject();
        }
        // For a component field this is reached when the id names a component directly; one of the
        // wrong class is refused here.
        if (!type.AssignObject(address, target))
            return Fail(ctx, path, "the object with id " + v.dump() + " is not a " + type.Name);
        return true;
    }
    case FieldKind::SettingsRef: {
        if (v.is_null())
            return type.AssignAsset(address, nullptr);
        if (!v.is_string())
            return expected("a settings asset name or null");
        if (!ctx.Assets)
            return Fail(ctx, path, "settings assets cannot be referred to here");
        // May load and parse that asset now, including its own references. Null covers a missing
        // file, a broken one and an asset that is still being loaded further up the call chain.
        const SettingsAsset* asset = ctx.Assets->FindSettings(StringOf(v));
        if (!asset)
            return Fail(ctx, path, "no settings asset named " + v.dump());
        // The asset exists, but its class is not the one the field holds.
        if (!type.AssignAsset(address, asset))
            return Fail(ctx, path, "the settings asset " + v.dump() + " is not a " + type.Name);
        return true;
    }
    case FieldKind::TemplateRef: {
        if (v.is_null()) {
            type.AssignTemplate(address, nullptr);
            return true;
        }
        if (!v.is_string())
            return expected("a template name or null");
        if (!ctx.Assets)
            return Fail(ctx, path, "templates cannot be referred to here");
        const ObjectTreeAsset* asset = ctx.Assets->FindTemplate(StringOf(v));
        if (!asset)
            return Fail(ctx, path, "no object template named " + v.dump());
        // Has no result to check, unlike the settings case: a template has no class that could
        // differ from the field's.
        type.AssignTemplate(address, asset);
        return true;
    }
    case FieldKind::Record:
        if (!v.is_object())
            return expected("an object");
        // Nested records go without a plan, so their members are looked up by name. A plan covers
        // only the members of the record it is passed with.
        return ReadMembersOf(v, *type.Record(), nullptr, address, ctx, path);
    case FieldKind::List: {
        if (!v.is_array())
            return expected("an array");
        const FieldType& element = *type.Element();
        // Must come before the At calls, which need the elements to exist. The list takes the
        // array's length even if elements are refused, so the indices stay the same as in the
        // file, and an empty array empties it.
        type.Resize(address, v.size());
        bool ok = true;
        std::string elementPath = path;
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // One string is reused and cut back to the list's own path each time: "Waves" becomes
            // "Waves[0]", then "Waves[1]".
            elementPath.resize(path.size());
            elementPath += '[';
            elementPath += std::to_string(i);
            elementPath += ']';
            // The &= always evaluates its right side, so a bad element does not hide errors in
            // later ones. The field's limits apply to each element.
            ok &= ReadValue(*it, element, type.At(address, i), ctx, elementPath, limits);
        }
        return ok;
    }
    case FieldKind::Actions:
        return ReadActions(v, type.AsActions(address), ctx, path);
    }
    return Fail(ctx, path, "unsupported field kind");
}

// The members of `object` into the record's fields: those `plan` names in the members' order, or
// when there is no plan the fields named like the members.
template <class Json>
bool ReadMembersOf(const Json& object, const RecordInfo& info, const FieldInfo* const* plan, void* record,
                   FieldReadContext& ctx, const std::string& path) {
    bool ok = true;
    std::string fieldPath = path;
    // Members at the top level are reported as "Speed", those of a record under "Body" as
    // "Body.Speed".
    if (!path.empty())
        fieldPath += '.';
    const size_t prefix = fieldPath.size();
    size_t index = 0;
    for (auto it = object.begin(); it != object.end(); ++it, ++index) {
        fieldPath.resize(prefix);
        fieldPath += it.key();
        // A plan goes by position alone, so the object must have the same members in the same
        // order as the one the plan was made from. That is why the index also advances over
        // unknown members.
        const FieldInfo* field = plan ? plan[index] : info.Find(it.key());
        if (!field) {
            // With the flag off an unknown member is skipped without a word and does not affect
            // the result.
            if (ctx.UnknownMembersAreErrors)
                ok = Fail(ctx, fieldPath, "no such field in " + info.Name);
            continue;
        }
        // A refused field does not stop the rest, so one pass reports the problems of the whole
        // record.
        ok &= ReadValue(it.value(), *field->Type, field->Access(record), ctx, fieldPath, &field->Limits);
    }
    return ok;
}

// Looks the names up once, so that further objects with the same members can be read without
// searching. Unknown members are kept as null entries; leaving them out would shift every later
// field by one place.
template <class Json> std::vector<const FieldInfo*> PlanMembers(const Json& object, const RecordInfo& info) {
    std::vector<const FieldInfo*> plan;
    plan.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        plan.push_back(info.Find(it.key()));
    return plan;
}

} // namespace

bool ReadFieldValue(const json& value, const FieldType& type, void* address, FieldReadContext& ctx,
                    const std::string& path, const FieldLimits* limits) {
    // Null limits mean that the value is checked only against its type.
    return ReadValue(value, type, address, ctx, path, limits);
}
bool ReadFieldValue(const JsonValue& value, const FieldType& type, void* address, FieldReadContext& ctx,
                    const std::string& path, const FieldLimits* limits) {
    return ReadValue(value, type, address, ctx, path, limits);
}

bool ReadRecord(const json& object, const RecordInfo& info, void* record, FieldReadContext& ctx,
                const std::string& path) {
    // The null plan selects lookup by name, which works for any order of members.
    return ReadMembersOf(object, info, nullptr, record, ctx, path);
}
bool ReadRecord(const JsonValue& object, const RecordInfo& info, void* record, FieldReadContext& ctx,
                const std::string& path) {
    return ReadMembersOf(object, info, nullptr, record, ctx, path);
}

// The result holds pointers obtained from `info`, so it must be used with that same record
// description.
std::vector<const FieldInfo*> PlanRecord(const json& object, const RecordInfo& info) {
    return PlanMembers(object, info);
}
std::vector<const FieldInfo*> PlanRecord(const JsonValue& object, const RecordInfo& info) {
    return PlanMembers(object, info);
}

bool ReadRecord(const json& object, const RecordInfo& info, const std::vector<const FieldInfo*>& plan, void* record,
                FieldReadContext& ctx, const std::string& path) {
    // The plan's length is not compared with the object here: it needs an entry for each member.
    // For an empty object its data may be null, which does no harm as the loop has nothing to
    // visit.
    return ReadMembersOf(object, info, plan.data(), record, ctx, path);
}
bool ReadRecord(const JsonValue& object, const RecordInfo& info, const std::vector<const FieldInfo*>& plan,
                void* record, FieldReadContext& ctx, const std::string& path) {
    return ReadMembersOf(object, info, plan.data(), record, ctx, path);
}

// Reads through `address` as the C++ type that the kind stands for, so type and address must
// belong together. Nested values recurse with the same context.
json WriteFieldValue(const FieldType& type, const void* address, const FieldWriteContext& ctx) {
    switch (type.Kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(address);
    case FieldKind::Int: return *static_cast<const int*>(address);
    case FieldKind::Float: return ShortestNumber(*static_cast<const float*>(address));
    case FieldKind::String: return *static_cast<const std::string*>(address);
    case FieldKind::Vector2: {
        auto v = *static_cast<const Vector2*>(address);
        return Floats({v.x, v.y});
    }
    case FieldKind::Vector3: {
        auto v = *static_cast<const Vector3*>(address);
        return Floats({v.x, v.y, v.z});
    }
    case FieldKind::Vector4: {
        auto v = *static_cast<const Vector4*>(address);
        return Floats({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Quaternion: {
        // Written as three angles although the field holds four components; ReadValue tells the
        // two forms apart by their length.
        auto e = Math::EulerAngles(*static_cast<const Quaternion*>(address));
        return Floats({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
        auto c = *static_cast<const Color*>(address);
        // Always four numbers, also for a colour that was read from a hex string.
        return Floats({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum: {
        int value = type.ReadEnum(address);
        // The first name with this value wins if several share it. A value without a name, such as
        // flags 1 and 4 joined to 5, falls through and is written as a number, which ReadValue
        // accepts for flags.
        for (auto& [name, v] : type.EnumValues)
            if (v == value)
                return name;
        return value;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
        Object* target = type.ReadObject(address);
        if (!target)
            return nullptr;
        // The context decides how an object is spelled. Without a describer a set reference is
        // written as null, just like an empty one.
        return ctx.DescribeObject ? ctx.DescribeObject(target) : json(nullptr);
    }
    case FieldKind::SettingsRef: {
        const SettingsAsset* a = type.ReadAsset(address);
        return a ? json(a->Name()) : json(nullptr);
    }
    case FieldKind::TemplateRef: {
        const ObjectTreeAsset* a = type.ReadTemplate(address);
        return a ? json(a->Name()) : json(nullptr);
    }
    case FieldKind::Record: return WriteRecord(*type.Record(), address, ctx);
    case FieldKind::List: {
        json a = json::array();
        const FieldType& element = *type.Element();
        size_t n = type.Size(address);
        // At takes a mutable pointer, hence the cast; the elements are only read.
        for (size_t i = 0; i < n; ++i)
            a.push_back(WriteFieldValue(element, type.At(const_cast<void*>(address), i), ctx));
        return a;
    }
    case FieldKind::Actions:
        return WriteActionList(type.AsActions(const_cast<void*>(address)), ctx);
    }
    return nullptr;
}

json WriteRecord(const RecordInfo& info, const void* record, const FieldWriteContext& ctx) {
    json o = json::object();
    // Writes the declared fields in their order, which ordered_json preserves, and includes those
    // that still hold their defaults.
    for (const FieldInfo& f : info.Fields)
        o[f.Name] = WriteFieldValue(*f.Type, f.Access(const_cast<void*>(record)), ctx);
    return o;
}

} // namespace Engine
