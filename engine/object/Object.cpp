/*
 * Gives every object an identity made of a slot index and a generation, and turns type names into
 * readable text. The constructor takes a freed slot or appends one; ReleaseIdentity empties the
 * slot, raises its generation and offers it for reuse, so an id copied earlier stops matching in
 * Find.
 */
#include "engine/object/Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <vector>

namespace Engine {

struct Object::IdentityTable {
    std::vector<IdentitySlot> Slots{IdentitySlot{}}; // slot 0 is never used, so a zero id is always empty
    std::vector<uint32_t> Free;
    size_t Live = 0;
    uint64_t Created = 0;
};

Object::IdentityTable& Object::Identities() {
    static IdentityTable table;
    return table;
}

Object::Object() {
    IdentityTable& r = Identities();
    uint32_t index;
    if (!r.Free.empty()) {
        index = r.Free.back();
        r.Free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.Slots.size());
        r.Slots.push_back({});
        // Appending can move the slots in memory, so the pointer and count that Find reads must be
        // renewed here; reusing a slot moves nothing.
        identitySlots = r.Slots.data();
        identityCount = static_cast<uint32_t>(r.Slots.size());
    }
    r.Slots[index].Target = this;
    id = {index, r.Slots[index].Generation};
    ++r.Live;
    ++r.Created;
}

Object::~Object() { ReleaseIdentity(); }

void Object::ReleaseIdentity() {
    if (!id.IsSet())
        return;
    IdentityTable& r = Identities();
    IdentitySlot& slot = r.Slots[id.Index];
    slot.Target = nullptr;
    // Generation 0 means an unset id, so a counter that wraps skips to 1.
    if (++slot.Generation == 0)
        slot.Generation = 1;
    r.Free.push_back(id.Index);
    --r.Live;
    // With the id cleared, the destructor's call does nothing if the identity was released
    // earlier; otherwise the slot would be freed twice.
    id = {};
}

size_t Object::LiveCount() { return Identities().Live; }

uint64_t Object::CreatedCount() { return Identities().Created; }

NullReferenceError::NullReferenceError(std::string_view typeName)
    : std::runtime_error("Null reference: the " + std::string(typeName) +
                         " is not set or has been destroyed") {}

std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortTypeName(const std::type_info& type) {
    // Drop every namespace qualification, also inside template arguments:
    // "Tovarin::Core::ActorObserver<Tovarin::Quellbrand::BossMain>" -> "ActorObserver<BossMain>".
    std::string full = FullTypeName(type);
    // The space in "(anonymous namespace)" would end a word in the loop below and leave
    // "(anonymous " in the result, so these go first.
    for (const char* anonymous : {"(anonymous namespace)::", "{anonymous}::"})
        for (size_t at; (at = full.find(anonymous)) != std::string::npos;)
            full.erase(at, std::string(anonymous).size());
    std::string out;
    std::string word;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // The word so far was a qualifier: "A::B<C::D>" drops A, writes "B<", drops C and ends
            // as "B<D>".
            word.clear();
            ++i;
        } else if (c == '<' || c == '>' || c == ',' || c == ' ' || c == '*' || c == '&') {
            out += word;
            out += c;
            word.clear();
        } else {
            word += c;
        }
    }
    out += word;
    return out;
}

} // namespace Engine
