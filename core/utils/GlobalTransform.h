// The object's world placement as two plain properties, for data bindings and tools that can
// only read and write properties. Holds no state of its own.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

namespace Tovarin::Core {

class GlobalTransform : public Engine::Behaviour {
public:
    Engine::Vector3 Position() const;
    void SetPosition(Engine::Vector3 value);
    // Euler angles in degrees, as the engine reports the world rotation.
    Engine::Vector3 Rotation() const;
    void SetRotation(Engine::Vector3 degrees);
};

} // namespace Tovarin::Core
