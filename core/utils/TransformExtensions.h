// Single-component setters of a scene object's placement and the removal of all its children.
// Each setter reads the current vector, replaces one component and writes the vector back.
#pragma once

#include "engine/object/Transform.h"

namespace Core {

struct TransformExtensions {
    static void SetPositionX(Engine::Transform& t, float x);
    static void SetPositionY(Engine::Transform& t, float y);
    static void SetPositionZ(Engine::Transform& t, float z);
    static void SetLocalPositionX(Engine::Transform& t, float x);
    static void SetLocalPositionY(Engine::Transform& t, float y);
    static void SetLocalPositionZ(Engine::Transform& t, float z);
    // Euler angles in degrees as the engine reports them for the current rotation.
    static void SetEulerX(Engine::Transform& t, float x);
    static void SetEulerY(Engine::Transform& t, float y);
    static void SetEulerZ(Engine::Transform& t, float z);
    static void SetLocalEulerX(Engine::Transform& t, float x);
    static void SetLocalEulerY(Engine::Transform& t, float y);
    static void SetLocalEulerZ(Engine::Transform& t, float z);
    static void SetLocalScaleX(Engine::Transform& t, float x);
    static void SetLocalScaleY(Engine::Transform& t, float y);
    static void SetLocalScaleZ(Engine::Transform& t, float z);

    // Destroys every child's object, from the last child down to the first: deferred (gone at the
    // end of the frame) or immediate (gone when the call returns).
    static void DestroyChildsAll(Engine::Transform& t);
    static void DestroyChildsAllImmidietly(Engine::Transform& t);
};

} // namespace Core
