// Identity of everything the engine creates in a scene (scene objects and their components):
// a slot in one program-wide table plus a generation, so that weak handles can tell a live
// object from a destroyed one. Not an ownership scheme: the world owns the objects.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

struct ObjectId {
    uint32_t Index = 0;
    uint32_t Generation = 0; // 0 never names a live object

    bool IsSet() const { return Generation != 0; }
    bool operator==(const ObjectId&) const = default;
    // A total order for deterministic containers keyed by objects.
    bool operator<(const ObjectId& o) const { return Index != o.Index ? Index < o.Index : Generation < o.Generation; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    // True once destruction has run: from then on handles read null and searches skip it,
    // even while the memory is still held until the end of the frame.
    bool IsDestroyed() const { return !id.IsSet(); }

    // The live object with this identity, or null. Inline: every handle read asks it.
    static Object* Find(ObjectId id) {
        // Slot 0 is never used and no slot's generation is ever 0, so an empty id finds nothing
        // without a check of its own.
        if (id.Index >= identityCount)
            return nullptr;
        const IdentitySlot& slot = identitySlots[id.Index];
        return slot.Generation == id.Generation ? slot.Target : nullptr;
    }
    // Number of live objects in the program (for leak checks in tests).
    static size_t LiveCount();
    // Number of objects made so far in the program: with LiveCount, tells a stretch of frames in
    // which nothing was made or destroyed (benchmarks' quiet frames).
    static uint64_t CreatedCount();

protected:
    // Called by the world when the object's destruction completes.
    void ReleaseIdentity();
    friend class World;

private:
    struct IdentitySlot {
        Object* Target = nullptr;
        uint32_t Generation = 1;
    };
    // The program-wide table of identities (kept in Object.cpp, which renews these two whenever it
    // grows).
    static inline const IdentitySlot* identitySlots = nullptr;
    static inline uint32_t identityCount = 0;
    struct IdentityTable;
    static IdentityTable& Identities();
    ObjectId id;
};

// Thrown when code calls through a reference whose target is gone or was never set.
class NullReferenceError : public std::runtime_error {
public:
    explicit NullReferenceError(std::string_view typeName);
};

// The readable name of a C++ type, namespaces stripped: "LevelManager", "ActorObserver<BossMain>".
std::string ShortTypeName(const std::type_info& type);
// The full readable name, namespaces kept.
std::string FullTypeName(const std::type_info& type);

template <class T> std::string ShortTypeName() { return ShortTypeName(typeid(T)); }

} // namespace Engine

template <> struct std::hash<Engine::ObjectId> {
    size_t operator()(const Engine::ObjectId& id) const noexcept {
        return std::hash<uint64_t>()((uint64_t(id.Index) << 32) | id.Generation);
    }
};
