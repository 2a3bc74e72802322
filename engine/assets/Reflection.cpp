/*
 * Keeps registered classes in two maps, name to entry and C++ type to name, so a lookup by type
 * goes through the name. Entries are never removed, so pointers from Find stay valid as more
 * classes register.
 */
#include "engine/assets/Reflection.h"

#include "engine/log/Log.h"

namespace Engine {

namespace Detail {
FieldType MakePrimitive(FieldKind kind, std::string name) {
    FieldType t;
    t.Kind = kind;
    t.Name = std::move(name);
    return t;
}
} // namespace Detail

TypeRegistry& TypeRegistry::Global() {
    // Built on first call, so static initialisers may register classes in any order.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(Entry entry) {
    auto existing = byName.find(entry.Name);
    if (existing != byName.end()) {
        if (existing->second.Type == entry.Type)
            return; // registering twice is harmless
        Log::Error("Two classes are registered as [" + entry.Name + "]; the second is ignored");
        return;
    }
    // A type keeps its first name: registered as A, then B, both names find it, but NameOf gives
    // A.
    names.emplace(entry.Type, entry.Name);
    std::string name = entry.Name;
    byName.emplace(std::move(name), std::move(entry));
}

const TypeRegistry::Entry* TypeRegistry::Find(std::string_view name) const {
    // The map's std::less<> compares the view directly, without building a string.
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &it->second;
}

const TypeRegistry::Entry* TypeRegistry::Find(std::type_index type) const {
    auto it = names.find(type);
    return it == names.end() ? nullptr : Find(it->second);
}

std::string TypeRegistry::NameOf(const std::type_info& type) const {
    auto it = names.find(std::type_index(type));
    return it != names.end() ? it->second : ShortTypeName(type);
}

} // namespace Engine
