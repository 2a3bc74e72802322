// Draws its object's mesh (the MeshFilter beside it) with shared materials. Only the first
// material is used: meshes have a single part. The renderer owns nothing; materials are assets
// and meshes are shared.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "engine/object/Component.h"
#include "engine/render/Material.h"

#include <vector>

namespace Engine {

class MeshRenderer : public Behaviour {
public:
    std::vector<Material*> SharedMaterials;

    // The first material, or null.
    Material* SharedMaterial() const { return SharedMaterials.empty() ? nullptr : SharedMaterials.front(); }
    void SetSharedMaterial(Material* material);
    // The mesh's bounds in world space (the box around the transformed local box); empty bounds at
    // the object's position when there is no mesh.
    Bounds WorldBounds() const;

    static void Describe(RecordBuilder<MeshRenderer>& t) {
        t.Field("SharedMaterials", &MeshRenderer::SharedMaterials);
    }
};

} // namespace Engine
