#include "core/utils/MeshUtilities.h"

#include "engine/object/Transform.h"

namespace Core {

using Engine::Vector3;

namespace {

void Shift(Engine::Mesh& mesh, Vector3 center) {
    for (Vector3& vertex : mesh.Vertices)
        vertex -= center;
    mesh.RecalculateBounds();
}

} // namespace

void MeshUtilities::CentralizeMeshByMass(Engine::Mesh& mesh, Vector3& center) {
    center = Vector3(0.0f);
    if (mesh.Vertices.empty()) {
        mesh.RecalculateBounds();
        return;
    }
    // Summed in double so that a large mesh far from the origin keeps its small offsets.
    glm::dvec3 sum(0.0);
    for (const Vector3& vertex : mesh.Vertices)
        sum += glm::dvec3(vertex);
    center = Vector3(sum / static_cast<double>(mesh.Vertices.size()));
    Shift(mesh, center);
}

void MeshUtilities::CentralizeMeshByBounds(Engine::Mesh& mesh, Vector3& center) {
    // The stored bounds are only as fresh as the last recalculation; the vertices may have changed
    // since.
    mesh.RecalculateBounds();
    center = mesh.GetBounds().center;
    Shift(mesh, center);
}

void MeshUtilities::CentralizeObjectPivot(Engine::GameObject& sceneObject, Vector3& offsetDir) {
    offsetDir = Vector3(0.0f);
    const auto* filter = sceneObject.GetComponent<Engine::MeshFilter>();
    if (!filter || !filter->SharedMesh)
        return;
    Vector3 center;
    CentralizeMeshByBounds(*filter->SharedMesh, center);
    Engine::Transform& transform = sceneObject.GetTransform();
    offsetDir = transform.TransformPoint(center) - transform.Position();
    transform.SetPosition(transform.Position() + offsetDir);
    // A mesh collider would be handed the re-centred mesh here; the engine's colliders are boxes,
    // spheres and capsules only, none of which is shaped by a mesh.
}

} // namespace Core
