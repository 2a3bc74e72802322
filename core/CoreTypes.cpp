#include "core/CoreTypes.h"

#include "core/Analytics/AnalyticSendManager.h"
#include "core/AppStateMachine.h"
#include "core/SettingSystem/GameSettings.h"
#include "core/SettingSystem/RemoteSettingsLoader.h"
#include "core/SettingSystem/SettingsManager.h"
#include "core/TriggerInformer.h"
#include "core/ui/VirtualJoystick.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Core {

void RegisterCoreTypes() {
    auto& r = Engine::TypeRegistry::Global();
    r.RegisterComponent<AppStateMachine>("AppStateMachine");
    r.RegisterComponent<TriggerInformer>("TriggerInformer");
    r.RegisterComponent<CollisionInformer>("CollisionInformer");
    r.RegisterComponent<VirtualJoystick>("VirtualJoystick");
    r.RegisterComponent<AnalyticSendManager>("AnalyticSendManager");
    r.RegisterComponent<SettingSystem::SettingsManager>("SettingsManager");
    r.RegisterSettings<SettingSystem::GameSettings>("GameSettings");
    r.RegisterSettings<SettingSystem::RemoteSettingsLoader>("RemoteSettingsLoader");
}

} // namespace Tovarin::Core
