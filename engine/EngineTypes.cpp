#include "engine/EngineTypes.h"

#include "engine/assets/Reflection.h"
#include "engine/render/LineRenderer.h"

namespace Engine {

void RegisterEngineTypes() {
    auto& r = TypeRegistry::Global();
    r.RegisterComponent<LineRenderer>("LineRenderer");
}

} // namespace Engine
