// Triangle meshes as data: positions, normals, texture coordinates and triangle indices, with the
// bounds of the positions. Meshes are shared by the renderers that draw them; a MeshFilter names
// the mesh of its object. How a mesh reaches the GPU is the render back end's business.
#pragma once

#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Mesh {
public:
    std::string Name;
    std::vector<Vector3> Vertices;
    std::vector<Vector3> Normals;
    std::vector<Vector2> UVs;
    std::vector<uint32_t> Triangles; // three indices per triangle

    // The bounds as last computed (RecalculateBounds); zero for an empty mesh.
    const Bounds& GetBounds() const { return bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted face normals per vertex).
    void RecalculateNormals();
    // Bumped on every change that a back end must upload again.
    uint64_t Version() const { return version; }
    void MarkChanged() { ++version; }

private:
    Bounds bounds;
    uint64_t version = 1;
};

class MeshFilter : public Behaviour {
public:
    std::shared_ptr<Mesh> SharedMesh;
};

} // namespace Engine
