/*
 * Adds the render components and the material to the global type registry, under names that data
 * files refer to, so renaming a string here breaks the files that use it.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/Reflection.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace Engine {

void RegisterRenderTypes() {
    auto& r = TypeRegistry::Global();
    r.RegisterComponent<MeshFilter>("MeshFilter");
    r.RegisterComponent<MeshRenderer>("MeshRenderer");
    r.RegisterComponent<Camera>("Camera");
    r.RegisterComponent<Light>("Light");
    r.RegisterComponent<BlobShadow>("BlobShadow");
    r.RegisterComponent<TextMesh>("TextMesh");
    // Registered as settings, since a material is an asset and not a component.
    r.RegisterSettings<Material>("Material");
}

} // namespace Engine
