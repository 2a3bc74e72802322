#include "core/CoreTypes.h"

#include "core/AppStateMachine.h"
#include "core/TriggerInformer.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Core {

void RegisterCoreTypes() {
    auto& r = Engine::TypeRegistry::Global();
    r.RegisterComponent<AppStateMachine>("AppStateMachine");
    r.RegisterComponent<TriggerInformer>("TriggerInformer");
    r.RegisterComponent<CollisionInformer>("CollisionInformer");
}

} // namespace Tovarin::Core
