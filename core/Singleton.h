// One well-known instance per component class, reachable as T::Instance() without wiring. Used by
// the managers that live for the whole run. The instance is searched for in the loaded scenes and
// created (with a warning) when there is none.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "engine/log/Log.h"
#include "engine/object/Component.h"
#include "engine/world/World.h"

#include <vector>

namespace Tovarin::Core {

namespace Detail {

template <class T> struct SingletonAccess {
    static Engine::Handle<T>& Cached() {
        static Engine::Handle<T> instance;
        return instance;
    }

    static std::string Name() { return Engine::TypeRegistry::Global().NameOf(typeid(T)); }

    static T& Instance() {
        Engine::Handle<T>& cached = Cached();
        if (T* alive = cached.Get())
            return *alive;
        Engine::World* current = Engine::World::Current();
        // Without a world there is nowhere to search or to create the instance.
        if (!current)
            throw Engine::NullReferenceError("World (for " + Name() + ".Instance)");
        Engine::World& world = *current;
        std::vector<T*> found;
        world.FindObjectsOfType(found);
        if (found.empty()) {
            Engine::Log::Warning("There is no instance of [" + Name() +
                                 "] script at scene! It will be created automatically!");
            // Not cached here: the next access finds the new component and caches it then.
            return world.CreateGameObject(Name()).template AddComponent<T>();
        }
        if (found.size() > 1)
            Engine::Log::Warning("There are more than one instances of [" + Name() + "] at scene!");
        cached = found.front();
        return *found.front();
    }

    static bool HasInstance() {
        if (Cached().IsAlive())
            return true;
        Engine::World* world = Engine::World::Current();
        return world && world->FindObjectOfType<T>() != nullptr;
    }
};

} // namespace Detail

template <class T> class Singleton : public Engine::Behaviour {
public:
    static T& Instance() { return Detail::SingletonAccess<T>::Instance(); }
    // True when the cached instance is alive or an active T exists; creates and logs nothing.
    static bool HasInstance() { return Detail::SingletonAccess<T>::HasInstance(); }
};

// The same on a base whose fields an extended serializer stores; nothing in the game needs more.
template <class T> class SerializedSingleton : public Engine::Behaviour {
public:
    static T& Instance() { return Detail::SingletonAccess<T>::Instance(); }
    static bool HasInstance() { return Detail::SingletonAccess<T>::HasInstance(); }
};

} // namespace Tovarin::Core
