// The first component of a class on an object, looked up once and kept: an object's components
// change only when one is attached (which GameObject::StructureChanges counts) or destroyed (whose
// handle then reads null), so while neither has happened the kept answer is the lookup's answer.
// For components that ask for a neighbour every frame.
#pragma once

#include "engine/handle/Handle.h"
#include "engine/object/GameObject.h"

#include <cstdint>

namespace Tovarin::Core {

template <class T> class KeptComponent {
public:
    // What go.GetComponent<T>() returns now.
    T* Get(const Engine::GameObject& go) const {
        if (object == go.Id() && structureChanges == Engine::GameObject::StructureChanges()) {
            if (!found.WasSet())
                return nullptr;
            if (T* alive = found.Get())
                return alive;
        }
        T* now = go.GetComponent<T>();
        object = go.Id();
        structureChanges = Engine::GameObject::StructureChanges();
        found = now;
        return now;
    }

private:
    mutable Engine::ObjectId object;
    mutable uint64_t structureChanges = 0;
    mutable Engine::Handle<T> found;
};

} // namespace Tovarin::Core
