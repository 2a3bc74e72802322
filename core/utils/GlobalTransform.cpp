/*
 * Forwards each read and write straight to the object's transform, so a change made through either
 * is seen through the other.
 */
#include "core/utils/GlobalTransform.h"

#include "engine/object/Transform.h"

namespace Tovarin::Core {

Engine::Vector3 GlobalTransform::Position() const { return GetTransform().Position(); }
void GlobalTransform::SetPosition(Engine::Vector3 value) { GetTransform().SetPosition(value); }
Engine::Vector3 GlobalTransform::Rotation() const { return GetTransform().EulerAngles(); }
void GlobalTransform::SetRotation(Engine::Vector3 degrees) { GetTransform().SetEulerAngles(degrees); }

} // namespace Tovarin::Core
