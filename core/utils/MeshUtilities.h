// Editor tooling that moves a mesh's vertices so that its centre sits at the origin of its own
// space, and an object's pivot to where its mesh's centre was. Nothing at run time calls it: the
// changes go into the shared mesh and so reach every object that draws it.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/GameObject.h"
#include "engine/render/Mesh.h"

namespace Core {

struct MeshUtilities {
    // center: the average of the vertex positions (zero for a mesh without vertices), subtracted
    // from every vertex; the bounds are recomputed.
    static void CentralizeMeshByMass(Engine::Mesh& mesh, Engine::Vector3& center);
    // center: the centre of the vertices' bounding box, subtracted from every vertex; the bounds
    // are recomputed.
    static void CentralizeMeshByBounds(Engine::Mesh& mesh, Engine::Vector3& center);
    // Re-centres the object's mesh by bounds and moves the object by offsetDir, the world offset of
    // the old centre from the object's position, so that the mesh stays where it was in the world.
    // offsetDir is zero, and nothing changes, when the object has no mesh filter or it has no mesh.
    static void CentralizeObjectPivot(Engine::GameObject& sceneObject, Engine::Vector3& offsetDir);
};

} // namespace Core
