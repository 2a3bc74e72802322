#include "engine/render/MeshRenderer.h"

#include "engine/render/Mesh.h"

#include <cmath>

namespace Engine {

void MeshRenderer::SetSharedMaterial(Material* material) {
    if (SharedMaterials.empty())
        SharedMaterials.push_back(material);
    else
        SharedMaterials.front() = material;
}

Bounds MeshRenderer::WorldBounds() const {
    const Transform& t = GetTransform();
    MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->CurrentMesh() : nullptr;
    if (!mesh)
        return Bounds{t.Position(), Vector3(0.0f)};
    const Bounds& local = mesh->GetBounds();
    const Matrix4x4 m = t.LocalToWorldMatrix();
    // The extents of a transformed box: each world axis gathers the absolute contributions of
    // the local half sizes.
    Vector3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            extents[axis] += std::fabs(m[k][axis]) * local.extents[k];
    return Bounds{Vector3(m * Vector4(local.center, 1.0f)), extents};
}

} // namespace Engine
