/*
 * Resolves operations named in data to callable entries and runs them later on their targets.
 * FindActionOperation turns a class and operation name into a call, the Add and SetCalls methods
 * admit only calls whose argument kind fits, and Invoke relies on that check. The stored vector is
 * never altered in place: each change puts a new one in its place or drops it, so a run in
 * progress keeps reading the one it started with.
 */
#include "engine/assets/ActionList.h"

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "engine/world/World.h"

namespace Engine {

namespace {

// The operations of a scene object itself, named "GameObject" in the data.
const RecordInfo& GameObjectOperations() {
    // Calls keep plain pointers to these entries, so the record is built once, on first use, and
    // stays in place until the program ends.
    static const RecordInfo info = [] {
        RecordInfo r;
        r.Name = "GameObject";
        RecordBuilder<GameObject>(r)
            .Operation("SetActive", &GameObject::SetActive)
            .Operation("Destroy", [](GameObject& go) { go.GetWorld().Destroy(go); });
        return r;
    }();
    return info;
}

// Offered by every behaviour whatever its class declares.
const RecordInfo& BehaviourOperations() {
    static const RecordInfo info = [] {
        RecordInfo r;
        r.Name = "Behaviour";
        RecordBuilder<Behaviour>(r).Operation("SetEnabled", &Behaviour::SetEnabled);
        return r;
    }();
    return info;
}

// Ends an error message with the names that would have worked: a behaviour offering Play and Stop
// gives "known: Play, Stop, SetEnabled".
std::string KnownOperations(const RecordInfo& own, bool isBehaviour) {
    std::string names;
    auto add = [&](const RecordInfo& r) {
        for (const OperationInfo& o : r.Operations)
            names += (names.empty() ? "" : ", ") + o.Name;
    };
    add(own);
    if (isBehaviour)
        add(BehaviourOperations());
    return names.empty() ? "it has none" : "known: " + names;
}

// Kinds must match exactly with no conversion, so the integer 3 is refused where a Float is
// expected.
bool Fits(const ActionCall& call) {
    return call.Operation && ArgumentKindOf(call.Argument) == call.Operation->Argument;
}

} // namespace

const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
    case ArgumentKind::None:
        return "none";
    case ArgumentKind::Bool:
        return "bool";
    case ArgumentKind::Int:
        return "int";
    case ArgumentKind::Float:
        return "float";
    case ArgumentKind::String:
        return "string";
    }
    return "?";
}

void ActionList::Invoke() const {
    if (!calls)
        return;
    // A call may change this list (or destroy its owner): the run keeps its own snapshot.
    std::shared_ptr<const std::vector<ActionCall>> snapshot = calls;
    // Operation needs no null test because Fits kept out calls without one. The target is looked
    // up just before its own call, so one destroyed by an earlier call in the same run is skipped.
    for (const ActionCall& call : *snapshot)
        if (Object* target = call.Target.Get())
            call.Operation->Invoke(*target, call.Argument);
}

// Of three calls with one misfit, two are kept and the result is false. An empty list clears
// everything and returns true.
bool ActionList::SetCalls(std::vector<ActionCall> list) {
    const size_t before = list.size();
    std::erase_if(list, [](const ActionCall& c) { return !Fits(c); });
    const bool allFit = list.size() == before;
    if (list.empty())
        calls.reset();
    else
        calls = std::make_shared<const std::vector<ActionCall>>(std::move(list));
    return allFit;
}

bool ActionList::Add(ActionCall call) {
    if (!Fits(call))
        return false;
    // Builds a full copy with the new call at its end, so adding costs time in proportion to the
    // list's length.
    auto next = std::make_shared<std::vector<ActionCall>>();
    if (calls)
        *next = *calls;
    next->push_back(std::move(call));
    calls = std::move(next);
    return true;
}

// On failure the list is unchanged and `error` says why.
bool ActionList::Add(GameObject& object, std::string_view className, std::string_view operation,
                     ActionArgument argument, std::string& error) {
    ActionCall call;
    if (!FindActionOperation(object, className, operation, call, error))
        return false;
    // Tested here, ahead of the same test in the other Add, because only this one can name the
    // expected and the given kind.
    if (ArgumentKindOf(argument) != call.Operation->Argument) {
        error = "the operation '" + call.Operation->Name + "' of " + call.ClassName + " takes " +
                (call.Operation->Argument == ArgumentKind::None
                     ? std::string("no argument")
                     : std::string("an argument of kind ") + ArgumentKindName(call.Operation->Argument)) +
                ", not " + ArgumentKindName(ArgumentKindOf(argument));
        return false;
    }
    call.Argument = std::move(argument);
    return Add(std::move(call));
}

// An empty list is held as a null pointer, so a shared empty vector stands in to give the
// reference something to refer to.
const std::vector<ActionCall>& ActionList::Calls() const {
    static const std::vector<ActionCall> none;
    return calls ? *calls : none;
}

// `call` is written only once everything has been found, so a failed search leaves it as it was.
bool FindActionOperation(GameObject& object, std::string_view className, std::string_view operation,
                         ActionCall& call, std::string& error) {
    // Handled before the registry is asked, because the object itself is the target here and not
    // one of its components.
    if (className == "GameObject") {
        const OperationInfo* op = GameObjectOperations().FindOperation(operation);
        if (!op) {
            error = "GameObject has no operation named '" + std::string(operation) + "' (" +
                    KnownOperations(GameObjectOperations(), false) + ")";
            return false;
        }
        call.Target = Handle<Object>(&object);
        call.ClassName = "GameObject";
        call.Operation = op;
        return true;
    }
    const TypeRegistry::Entry* entry = TypeRegistry::Global().Find(className);
    if (!entry || entry->Kind != TypeRegistry::Category::Component) {
        error = "there is no component class named [" + std::string(className) + "]";
        return false;
    }
    Component* target = nullptr;
    // With several matching components the first live one in the object's order is taken; the
    // others cannot be reached by class name.
    for (auto& c : object.Components())
        if (!c->IsDestroyed() && entry->IsInstance(c.get())) {
            target = c.get();
            break;
        }
    if (!target) {
        error = "the object '" + object.Name() + "' has no " + entry->Name;
        return false;
    }
    const OperationInfo* op = entry->Fields->FindOperation(operation);
    const bool isBehaviour = dynamic_cast<Behaviour*>(target) != nullptr;
    // The class's own operations come first, so one it declares as SetEnabled takes the place of
    // the common one.
    if (!op && isBehaviour)
        op = BehaviourOperations().FindOperation(operation);
    if (!op) {
        error = entry->Name + " has no operation named '" + std::string(operation) + "' (" +
                KnownOperations(*entry->Fields, isBehaviour) + ")";
        return false;
    }
    call.Target = Handle<Object>(target);
    call.ClassName = entry->Name;
    call.Operation = op;
    return true;
}

} // namespace Engine
