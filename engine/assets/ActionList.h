// Calls wired in a scene or template file rather than in code: each names an object of the same
// file, one of its components (or the object itself) and an operation that class offers, with an
// optional constant argument. A component holding a list runs it when its moment comes (a hit, a
// pickup); the file loader resolves the names once, so a run looks nothing up.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/object/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class GameObject;

// The constant an operation takes, if any. The variant's alternatives follow the kinds' order.
enum class ArgumentKind { None, Bool, Int, Float, String };
using ActionArgument = std::variant<std::monostate, bool, int, float, std::string>;

// "none", "bool", "int", "float", "string": as messages and the data name them.
const char* ArgumentKindName(ArgumentKind kind);
inline ArgumentKind ArgumentKindOf(const ActionArgument& argument) {
    return static_cast<ArgumentKind>(argument.index());
}

// An operation a class offers to action lists, declared beside its fields (RecordBuilder::Operation).
struct OperationInfo {
    std::string Name;
    ArgumentKind Argument = ArgumentKind::None;
    // Calls the operation on `target`, an instance of the declaring class, with an argument of
    // the kind above.
    std::function<void(Object& target, const ActionArgument& argument)> Invoke;
};

struct ActionCall {
    // The component the operation runs on, or the scene object for the object's own operations.
    Handle<Object> Target;
    // The class named in the data ("ParticleSystem", "GameObject"): written back the same way.
    std::string ClassName;
    const OperationInfo* Operation = nullptr;
    ActionArgument Argument;
};

class ActionList {
public:
    // Runs the calls in order. A call whose target has been destroyed is skipped. Calls added or
    // removed meanwhile take effect from the next run. A call that throws ends the run, and the
    // failure goes to the caller.
    void Invoke() const;

    // False (and nothing added) when the call has no operation or its argument is not of the
    // operation's kind.
    bool Add(ActionCall call);
    // Finds the operation as a data file would name it: on the first live component of class
    // `className` on `object` ("GameObject" for the object itself). False with the reason in
    // `error` when a name or the argument does not fit.
    bool Add(GameObject& object, std::string_view className, std::string_view operation,
             ActionArgument argument, std::string& error);
    // Replaces every call at once; calls that Add would refuse are left out (the result is false).
    bool SetCalls(std::vector<ActionCall> calls);
    void Clear() { calls.reset(); }

    size_t Count() const { return calls ? calls->size() : 0; }
    // The calls as wired, in order. Copied on every change, so the reference stays valid while a
    // run is in progress but not across changes.
    const std::vector<ActionCall>& Calls() const;

private:
    std::shared_ptr<const std::vector<ActionCall>> calls;
};

// The operation `operation` of the class named `className`, to run on `object` or the first live
// component of that class on it. Fills the call's target, class and operation (not the argument);
// false with the reason in `error` when no class, component or operation has that name.
bool FindActionOperation(GameObject& object, std::string_view className, std::string_view operation,
                         ActionCall& call, std::string& error);

} // namespace Engine
