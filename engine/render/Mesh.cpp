/*
 * Generates the primitive meshes and keeps a mesh's derived data, its bounds, normals and version,
 * up to date. A request is first reduced to a canonical shape, then a builder function adds
 * vertices and faces through MeshBuilder, and Finish settles the winding and the bounds.
 * SharedPrimitive caches the results by canonical shape, and MeshFilter takes its mesh from there
 * when none was assigned.
 */
#include "engine/render/Mesh.h"

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Engine {

namespace {

// One counter serves all meshes, so a version number is unique across them and not merely within
// one. The first is 1.
uint64_t NextVersion() {
    static uint64_t last = 0;
    return ++last;
}

constexpr float Pi = std::numbers::pi_v<float>;

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : mesh(mesh) {}

    // Positions, normals and UVs grow together, so one index addresses all three. The normal may
    // have any length but zero.
    uint32_t Vertex(Vector3 position, Vector3 normal, Vector2 uv) {
        mesh.Vertices.push_back(position);
        mesh.Normals.push_back(Math::Normalize(normal));
        mesh.UVs.push_back(uv);
        return static_cast<uint32_t>(mesh.Vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        mesh.Triangles.insert(mesh.Triangles.end(), {a, b, c});
    }
    // The corners must go round the edge in order, either way; a crossed order would give
    // overlapping triangles.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // The generators only say which vertices make a face; this turns every triangle to face the
    // way its vertex normals point, so that all shapes come out clockwise seen from outside.
    void Finish() {
        auto& v = mesh.Vertices;
        auto& n = mesh.Normals;
        auto& t = mesh.Triangles;
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            // For the plane's first triangle the edges are (1, 0, 0) and (1, 0, 1), and their
            // cross product (0, -1, 0) points against the up normal, so two corners swap.
            // Triangles without area give 0 and stay as they are.
            Vector3 face = Math::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            if (Math::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) < 0)
                std::swap(t[i + 1], t[i + 2]);
        }
        mesh.RecalculateBounds();
    }

private:
    Mesh& mesh;
};

// Each face gets four vertices of its own, 24 in all, because a corner shared by three faces would
// need three normals. For axis 0 the face centre is at x = 0.5 or -0.5, and u and w are half edges
// along y and z.
void BuildCube(MeshBuilder& b) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[axis] * sign;
            Vector3 u = axes[(axis + 1) % 3] * 0.5f;
            Vector3 w = axes[(axis + 2) % 3] * 0.5f;
            Vector3 c = n * 0.5f;
            uint32_t i0 = b.Vertex(c - u - w, n, {0, 0});
            uint32_t i1 = b.Vertex(c + u - w, n, {1, 0});
            uint32_t i2 = b.Vertex(c + u + w, n, {1, 1});
            uint32_t i3 = b.Vertex(c - u + w, n, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
    }
}

// Angle 0 points along +z and a quarter turn along +x.
Vector3 Around(float angle, float radius, float y) {
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

// A latitude-longitude surface: rows of points from the top down, each row a circle. Sphere and
// capsule are the same grid with different rows.
struct Row {
    float Y;      // height of the row
    float Radius; // radius of the row's circle
    float NormalY, NormalR;
    float V;
};

// Each row has segments + 1 vertices: the last repeats the first one's position but has u = 1
// instead of 0, so a texture closes at the seam without running backwards.
void BuildRows(MeshBuilder& b, const std::vector<Row>& rows, int segments) {
    std::vector<uint32_t> first;
    for (const Row& r : rows) {
        first.push_back(b.Vertex(Around(0, r.Radius, r.Y), Around(0, r.NormalR, r.NormalY), {0, r.V}));
        for (int s = 1; s <= segments; ++s) {
            float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            b.Vertex(Around(a, r.Radius, r.Y), Around(a, r.NormalR, r.NormalY),
                     {static_cast<float>(s) / static_cast<float>(segments), r.V});
        }
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            // s + 1 reaches at most `segments`, the seam vertex, so a quad never runs over into
            // the next row.
            uint32_t a = first[r] + s, c = first[r + 1] + s;
            b.Quad(a, a + 1, c + 1, c);
        }
}

// Pushes the two halves of a sphere of radius 0.5 apart by halfGap each way. With 0 it is a sphere
// from y = -0.5 to 0.5; with 0.5 a capsule from -1 to 1.
void BuildSphere(MeshBuilder& b, int segments, float halfGap) {
    const int rings = std::max(2, segments / 2);
    std::vector<Row> rows;
    auto add = [&](int ring, float offset) {
        float theta = Pi * static_cast<float>(ring) / static_cast<float>(rings);
        float ny = std::cos(theta), nr = std::sin(theta);
        float y = 0.5f * ny + offset;
        // V runs from 1 at the top to 0 at the bottom over the full height: for the capsule, y =
        // 0.5 gives (0.5 + 0.5 + 0.5) / 2 = 0.75.
        rows.push_back({y, 0.5f * nr, ny, nr, (y + 0.5f + halfGap) / (1 + 2 * halfGap)});
    };
    for (int ring = 0; ring <= rings; ++ring) {
        bool upper = ring * 2 <= rings;
        add(ring, upper ? halfGap : -halfGap);
        // The capsule's straight part: the equator once more, on the lower half.
        if (halfGap > 0 && ring * 2 == rings)
            add(ring, -halfGap);
    }
    BuildRows(b, rows, segments);
}

// UVs are the x and z positions moved by 0.5, so a texture lies flat across the shape. With inner
// = 0 the inner points coincide and one triangle of each quad has no area.
void BuildFlatRing(MeshBuilder& b, float inner, float outer, float y, Vector3 normal, float from, float to,
                   int steps) {
    std::vector<uint32_t> in, out;
    for (int s = 0; s <= steps; ++s) {
        float a = from + (to - from) * static_cast<float>(s) / static_cast<float>(steps);
        Vector3 pi = Around(a, inner, y), po = Around(a, outer, y);
        in.push_back(b.Vertex(pi, normal, {pi.x + 0.5f, pi.z + 0.5f}));
        out.push_back(b.Vertex(po, normal, {po.x + 0.5f, po.z + 0.5f}));
    }
    for (int s = 0; s < steps; ++s)
        b.Quad(in[s], out[s], out[s + 1], in[s + 1]);
}

// The caps bring their own rim vertices, since their normals point up and down while the side's
// point outwards.
void BuildCylinder(MeshBuilder& b, int segments) {
    BuildRows(b, {{1, 0.5f, 0, 1, 1}, {-1, 0.5f, 0, 1, 0}}, segments);
    BuildFlatRing(b, 0, 0.5f, 1, {0, 1, 0}, 0, 2 * Pi, segments);
    BuildFlatRing(b, 0, 0.5f, -1, {0, -1, 0}, 0, 2 * Pi, segments);
}

void BuildCone(MeshBuilder& b, int segments) {
    // Height 1 and base radius 0.5: the side's normal leans up by atan(0.5).
    const float ny = 0.5f / std::sqrt(1.25f), nr = 1.0f / std::sqrt(1.25f);
    // The tip is a row of radius 0 rather than a single vertex, so that each segment keeps its own
    // sloping normal there.
    BuildRows(b, {{0.5f, 0, ny, nr, 1}, {-0.5f, 0.5f, ny, nr, 0}}, segments);
    BuildFlatRing(b, 0, 0.5f, -0.5f, {0, -1, 0}, 0, 2 * Pi, segments);
}

void BuildPlane(MeshBuilder& b) {
    const Vector3 up{0, 1, 0};
    uint32_t i0 = b.Vertex({-0.5f, 0, -0.5f}, up, {0, 0});
    uint32_t i1 = b.Vertex({0.5f, 0, -0.5f}, up, {1, 0});
    uint32_t i2 = b.Vertex({0.5f, 0, 0.5f}, up, {1, 1});
    uint32_t i3 = b.Vertex({-0.5f, 0, 0.5f}, up, {0, 1});
    b.Quad(i0, i1, i2, i3);
}

// Limits the parameters and zeroes those the shape doesn't use, so that requests for the same mesh
// compare equal. The cases fall through on purpose: a cube clears all three, a sphere keeps
// Segments, a ring also InnerRadius, a wedge everything. Rings asked for with arcs of 90 and 270
// degrees thus become one shape. Applying it twice changes nothing more, which matters because
// SharedPrimitive passes its result to BuildPrimitive.
PrimitiveShape Canonical(PrimitiveShape s) {
    s.Segments = std::max(3, s.Segments);
    s.InnerRadius = std::clamp(s.InnerRadius, 0.0f, 0.999f);
    // Zero or a negative arc means the full circle.
    s.ArcDegrees = s.ArcDegrees > 0 ? std::min(s.ArcDegrees, 360.0f) : 360.0f;
    switch (s.Type) {
    case PrimitiveType::None:
    case PrimitiveType::Cube:
    case PrimitiveType::Plane:
        s.Segments = 0;
        [[fallthrough]];
    case PrimitiveType::Sphere:
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
    case PrimitiveType::Cone:
    case PrimitiveType::Disc:
        s.InnerRadius = 0;
        [[fallthrough]];
    case PrimitiveType::Ring:
        s.ArcDegrees = 0;
        break;
    case PrimitiveType::Wedge:
        break;
    }
    return s;
}

} // namespace

Mesh::Mesh() : version(NextVersion()) {}

// After editing the arrays directly, call this or one of the Recalculate methods; otherwise the
// version still names the old contents.
void Mesh::MarkChanged() { version = NextVersion(); }

void Mesh::RecalculateBounds() {
    if (Vertices.empty()) {
        bounds = Bounds{};
    } else {
        // Starts at the first vertex, not at the origin, which would stretch the box of a mesh
        // lying away from it.
        bounds = Bounds{Vertices.front(), Vector3(0.0f)};
        for (const Vector3& v : Vertices)
            bounds.Encapsulate(v);
    }
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    Normals.assign(Vertices.size(), Vector3(0.0f));
    for (size_t i = 0; i + 2 < Triangles.size(); i += 3) {
        uint32_t a = Triangles[i], b = Triangles[i + 1], c = Triangles[i + 2];
        // A triangle with an index past the vertices is skipped and adds to no normal.
        if (a >= Vertices.size() || b >= Vertices.size() || c >= Vertices.size())
            continue;
        // Clockwise triangles face the viewer in a left-handed frame.
        Vector3 n = Math::Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
        // The cross product is left at its full length, twice the triangle's area, so larger
        // triangles weigh more in a shared vertex's normal.
        Normals[a] += n;
        Normals[b] += n;
        Normals[c] += n;
    }
    for (Vector3& n : Normals)
        n = Math::Normalize(n);
    MarkChanged();
}

// Makes a new mesh on each call, which the caller may change without touching the cached ones;
// null for None.
std::shared_ptr<Mesh> BuildPrimitive(const PrimitiveShape& requested) {
    const PrimitiveShape s = Canonical(requested);
    if (s.Type == PrimitiveType::None)
        return nullptr;
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    const Vector3 up{0, 1, 0};
    switch (s.Type) {
    case PrimitiveType::None:
        break;
    case PrimitiveType::Cube:
        mesh->Name = "Cube", BuildCube(b);
        break;
    case PrimitiveType::Sphere:
        mesh->Name = "Sphere", BuildSphere(b, s.Segments, 0);
        break;
    case PrimitiveType::Capsule:
        mesh->Name = "Capsule", BuildSphere(b, s.Segments, 0.5f);
        break;
    case PrimitiveType::Cylinder:
        mesh->Name = "Cylinder", BuildCylinder(b, s.Segments);
        break;
    case PrimitiveType::Cone:
        mesh->Name = "Cone", BuildCone(b, s.Segments);
        break;
    case PrimitiveType::Plane:
        mesh->Name = "Plane", BuildPlane(b);
        break;
    case PrimitiveType::Disc:
        mesh->Name = "Disc", BuildFlatRing(b, 0, 0.5f, 0, up, 0, 2 * Pi, s.Segments);
        break;
    case PrimitiveType::Ring:
        mesh->Name = "Ring", BuildFlatRing(b, 0.5f * s.InnerRadius, 0.5f, 0, up, 0, 2 * Pi, s.Segments);
        break;
    case PrimitiveType::Wedge: {
        mesh->Name = "Wedge";
        // The wedge is centred on +z: 90 degrees runs from -45 to 45.
        float half = s.ArcDegrees * 0.5f * Pi / 180.0f;
        // Segments counts a full circle, so the arc gets its share, rounded up: 24 segments over
        // 100 degrees give 6.67, so 7 steps.
        int steps = std::max(1, static_cast<int>(std::ceil(s.Segments * s.ArcDegrees / 360.0f)));
        BuildFlatRing(b, 0.5f * s.InnerRadius, 0.5f, 0, up, -half, half, steps);
        break;
    }
    }
    b.Finish();
    return mesh;
}

// The cache holds its meshes for the rest of the run, and equal requests get the same object:
// changing it changes every user's mesh.
std::shared_ptr<Mesh> SharedPrimitive(const PrimitiveShape& requested) {
    static std::vector<std::pair<PrimitiveShape, std::shared_ptr<Mesh>>> cache;
    const PrimitiveShape s = Canonical(requested);
    if (s.Type == PrimitiveType::None)
        return nullptr;
    for (auto& [shape, mesh] : cache)
        if (shape == s)
            return mesh;
    cache.emplace_back(s, BuildPrimitive(s));
    return cache.back().second;
}

// An assigned mesh wins over Primitive. Once SharedMesh is filled, later changes to the shape
// fields have no effect until it is reset.
const Mesh* MeshFilter::CurrentMesh() {
    if (!SharedMesh && Primitive != PrimitiveType::None)
        SharedMesh = SharedPrimitive({Primitive, Segments, InnerRadius, ArcDegrees});
    return SharedMesh.get();
}

void MeshFilter::Awake() { CurrentMesh(); }

void MeshFilter::Describe(RecordBuilder<MeshFilter>& t) {
    t.Field("Primitive", &MeshFilter::Primitive);
    // A sphere has Segments squared vertices: past a few hundred a single mesh runs to gigabytes.
    t.Field("Segments", &MeshFilter::Segments, {0, 512});
    t.Field("InnerRadius", &MeshFilter::InnerRadius);
    t.Field("ArcDegrees", &MeshFilter::ArcDegrees);
}

} // namespace Engine
