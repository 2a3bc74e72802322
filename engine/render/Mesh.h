// Triangle meshes as data: positions, normals, texture coordinates and triangle indices, with the
// bounds of the positions. Meshes are shared by the renderers that draw them; a MeshFilter names
// the mesh of its object, either set by code or built from one of the procedural primitives that
// scene files ask for. How a mesh reaches the GPU is the render back end's business.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Mesh {
public:
    Mesh();

    std::string Name;
    std::vector<Vector3> Vertices;
    std::vector<Vector3> Normals;
    std::vector<Vector2> UVs;
    std::vector<uint32_t> Triangles; // three indices per triangle, clockwise seen from the front

    // The bounds as last computed (RecalculateBounds); zero for an empty mesh.
    const Bounds& GetBounds() const { return bounds; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area-weighted face normals per vertex).
    void RecalculateNormals();
    // Bumped on every change that a back end must upload again. Versions are unique across all
    // meshes of the run, so a back end may key its uploads by version alone: a copy shares the
    // version (and the upload) of its original until either changes.
    uint64_t Version() const { return version; }
    void MarkChanged();

private:
    Bounds bounds;
    uint64_t version;
};

// The procedural shapes. Sizes are those of a unit object, centred on the origin: cube 1 x 1 x 1;
// sphere of diameter 1; capsule and cylinder 2 high (along Y) and 1 across; cone 1 high with its
// base (diameter 1) at y = -0.5; plane, disc, ring and wedge flat on the XZ plane facing +Y, the
// plane 1 x 1 and the round ones of diameter 1. The wedge is a sector centred on +Z.
enum class PrimitiveType : int { None, Cube, Sphere, Capsule, Cylinder, Cone, Plane, Disc, Ring, Wedge };

} // namespace Engine

template <> struct Engine::EnumNames<Engine::PrimitiveType> {
    static std::vector<std::pair<std::string, int>> Values() {
        return {{"None", 0}, {"Cube", 1},  {"Sphere", 2}, {"Capsule", 3}, {"Cylinder", 4},
                {"Cone", 5}, {"Plane", 6}, {"Disc", 7},   {"Ring", 8},    {"Wedge", 9}};
    }
};

namespace Engine {

struct PrimitiveShape {
    PrimitiveType Type = PrimitiveType::None;
    // Steps around the round shapes (at least 3).
    int Segments = 32;
    // Ring and wedge: the inner radius as a fraction of the outer one, in [0, 1).
    float InnerRadius = 0.0f;
    // Wedge: the opening angle in degrees, in (0, 360].
    float ArcDegrees = 90.0f;

    bool operator==(const PrimitiveShape&) const = default;
};

// A fresh mesh of the shape (null for None), with normals, UVs and bounds.
std::shared_ptr<Mesh> BuildPrimitive(const PrimitiveShape& shape);
// One mesh per distinct shape for the whole run: every filter asking for a red cube's shape draws
// the same mesh, so a change to it (re-centring, say) reaches all of them.
std::shared_ptr<Mesh> SharedPrimitive(const PrimitiveShape& shape);

class MeshFilter : public Behaviour {
public:
    std::shared_ptr<Mesh> SharedMesh;

    // What the data asks for; the mesh is the shared primitive of that shape unless code sets
    // SharedMesh itself.
    PrimitiveType Primitive = PrimitiveType::None;
    int Segments = 32;
    float InnerRadius = 0.0f;
    float ArcDegrees = 90.0f;

    // The mesh to draw: SharedMesh, else (built now and kept) the primitive the fields describe.
    const Mesh* CurrentMesh();
    // Builds the primitive when the data asked for one, so that its bounds are there from the
    // start. Fields set by the data are already in place.
    void Awake() override;

    static void Describe(RecordBuilder<MeshFilter>& t);
};

} // namespace Engine
