/*
 * Converts between JSON arrays of calls and an ActionList. Both public readers enter the ReadCalls
 * template, so the two parsed JSON forms follow the same rules. It hands each element to ReadCall,
 * which checks the shape, resolves the target through the context, looks up the operation and lets
 * ReadArgument convert the constant. Problems go to the context's OnError under an indexed path,
 * and reading goes on with the next call. Writing walks the stored calls in order and emits the
 * same members.
 */
#include "engine/assets/ActionListCodec.h"

#include "engine/object/Component.h"
#include "engine/storage/JsonTree.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace Engine {

using json = nlohmann::ordered_json;

namespace {

// A value as a message quotes it: cut short, since a file may hold anything there.
template <class Json> std::string Quote(const Json& v) {
    std::string text = v.dump();
    if (text.size() <= 60)
        return text;
    // 57 bytes plus the three dots make 60, the longest text that is returned whole.
    size_t cut = 57;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return text.substr(0, cut) + "...";
}

// The constant of `value` as the operation's kind wants it; false when it is not one.
template <class Json> bool ReadArgument(const Json& value, ArgumentKind kind, ActionArgument& out) {
    switch (kind) {
    // Never matches: ReadCall deals with operations without an argument before it gets here.
    case ArgumentKind::None:
        return false;
    case ArgumentKind::Bool:
        if (!value.is_boolean())
            return false;
        out = value.template get<bool>();
        return true;
    case ArgumentKind::Int: {
        if (!value.is_number_integer() && !value.is_number_unsigned())
            return false;
        // Tested before the signed read below, where 18446744073709551611 would turn into -5 and
        // pass the range check.
        if (value.is_number_unsigned() && value.template get<uint64_t>() > uint64_t(INT32_MAX))
            return false;
        int64_t n = value.template get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX)
            return false;
        out = static_cast<int>(n);
        return true;
    }
    case ArgumentKind::Float: {
        if (!value.is_number())
            return false;
        double d = value.template get<double>();
        // Checked as a double, because narrowing a number beyond the float range is undefined:
        // 1e39 is refused here.
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            return false;
        out = static_cast<float>(d);
        return true;
    }
    case ArgumentKind::String:
        if (!value.is_string())
            return false;
        out = value.template get<std::string>();
        return true;
    }
    return false;
}

const char* ArgumentWanted(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::Bool:
        return "true or false";
    case ArgumentKind::Int:
        return "an integer that fits an int";
    case ArgumentKind::Float:
        return "a number that fits a float";
    case ArgumentKind::String:
        return "a string";
    default:
        return "nothing";
    }
}

// Stops at the first problem, so a call reports at most one. On false `call` may be partly filled,
// and ReadCalls discards it.
template <class Json> bool ReadCall(const Json& v, ActionCall& call, FieldReadContext& ctx, const std::string& path) {
    auto fail = [&](const std::string& message) {
        if (ctx.OnError)
            ctx.OnError(path, message);
        return false;
    };
    if (!v.is_object())
        return fail("expected a call {\"target\", \"component\", \"operation\"}, found " + Quote(v));
    // Runs before the check for needed members, so a misspelt "operaton" is reported by that name
    // and not as a missing "operation".
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "component" && it.key() != "operation" &&
            it.key() != "argument")
            return fail("unknown member '" + std::string(it.key()) + "' in a call");
    for (const char* member : {"target", "component", "operation"})
        if (!v.contains(member) || !v[member].is_string())
            return fail(std::string("a call needs \"") + member + "\" as a string");

    const std::string target = v["target"].template get<std::string>();
    std::string problem;
    // ReadCalls has already made sure that ResolvePath is set.
    GameObject* object = ctx.ResolvePath(target, problem);
    if (!object)
        return fail(problem);
    // Success also fills call.Operation and call.ClassName, which the argument checks below depend
    // on.
    if (!FindActionOperation(*object, v["component"].template get<std::string>(),
                             v["operation"].template get<std::string>(), call, problem))
        return fail("the call on '" + target + "': " + problem);

    const OperationInfo& op = *call.Operation;
    const std::string what = "the operation '" + op.Name + "' of " + call.ClassName;
    if (!v.contains("argument")) {
        if (op.Argument != ArgumentKind::None)
            return fail(what + " needs an \"argument\" of kind " + ArgumentKindName(op.Argument));
        return true;
    }
    if (op.Argument == ArgumentKind::None)
        return fail(what + " takes no \"argument\"");
    if (!ReadArgument(v["argument"], op.Argument, call.Argument))
        return fail(what + " takes " + ArgumentWanted(op.Argument) + " as its \"argument\", found " +
                    Quote(v["argument"]));
    return true;
}

template <class Json>
bool ReadCalls(const Json& value, ActionList& list, FieldReadContext& ctx, const std::string& path) {
    if (!value.is_array()) {
        if (ctx.OnError)
            ctx.OnError(path, "expected an array of calls (ActionList), found " + Quote(value));
        return false;
    }
    // Checked once ahead of the loop, so a context that cannot resolve paths gives one error for
    // the list, not one for each call.
    if (!ctx.ResolvePath) {
        if (ctx.OnError)
            ctx.OnError(path, "calls can be wired only in scene and template files");
        return false;
    }
    // Collected aside: the list keeps its old calls on both early returns above.
    std::vector<ActionCall> calls;
    bool ok = true;
    size_t i = 0;
    for (auto it = value.begin(); it != value.end(); ++it, ++i) {
        ActionCall call;
        if (ReadCall(*it, call, ctx, path + "[" + std::to_string(i) + "]"))
            calls.push_back(std::move(call));
        else
            ok = false;
    }
    // Runs even when some calls failed, so the list may hold the good ones while the result is
    // false. An empty array clears the list and returns true.
    list.SetCalls(std::move(calls));
    return ok;
}

} // namespace

bool ReadActionList(const json& value, ActionList& list, FieldReadContext& ctx, const std::string& path) {
    return ReadCalls(value, list, ctx, path);
}

bool ReadActionList(const JsonValue& value, ActionList& list, FieldReadContext& ctx, const std::string& path) {
    return ReadCalls(value, list, ctx, path);
}

json WriteActionList(const ActionList& list, const FieldWriteContext& ctx) {
    json a = json::array();
    for (const ActionCall& call : list.Calls()) {
        Object* target = call.Target.Get();
        if (!target)
            continue;
        // The target is either an object or a component. Both are written as the object, since
        // "component" already carries the class; the static_cast relies on there being no third
        // case.
        GameObject* object = dynamic_cast<GameObject*>(target);
        if (!object)
            object = &static_cast<Component*>(target)->GetGameObject();
        json c = json::object();
        // Without a describer the target becomes null, which ReadCall does not accept.
        c["target"] = ctx.DescribeObject ? ctx.DescribeObject(object) : json(nullptr);
        c["component"] = call.ClassName;
        c["operation"] = call.Operation->Name;
        std::visit(
            [&](const auto& argument) {
                using A = std::decay_t<decltype(argument)>;
                // std::monostate stands for no argument. The member is then left out, as ReadCall
                // demands for operations that take none.
                if constexpr (!std::is_same_v<A, std::monostate>)
                    c["argument"] = WriteFieldValue(*FieldTypeOf<A>(), &argument, ctx);
            },
            call.Argument);
        a.push_back(std::move(c));
    }
    return a;
}

} // namespace Engine
