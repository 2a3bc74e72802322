#include "engine/render/Mesh.h"

#include "engine/math/Math.h"

namespace Engine {

void Mesh::RecalculateBounds() {
    if (Vertices.empty()) {
        bounds = Bounds{};
    } else {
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
        if (a >= Vertices.size() || b >= Vertices.size() || c >= Vertices.size())
            continue;
        // Clockwise triangles face the viewer in a left-handed frame.
        Vector3 n = Math::Cross(Vertices[b] - Vertices[a], Vertices[c] - Vertices[a]);
        Normals[a] += n;
        Normals[b] += n;
        Normals[c] += n;
    }
    for (Vector3& n : Normals)
        n = Math::Normalize(n);
    MarkChanged();
}

} // namespace Engine
