/*
 * Fills the global type registry with the core library's concrete components and settings assets,
 * pairing each with the name that data files use. One function does it all, and a name can be
 * resolved only after it has run. The abstract bases AppStateController and AnalyticSenderSO are
 * absent because no object can be made of them; classes derived from them need registrations of
 * their own.
 */
#include "core/CoreTypes.h"

#include "core/Analytics/AnalyticSendManager.h"
#include "core/AppStateMachine.h"
#include "core/SettingSystem/GameSettings.h"
#include "core/SettingSystem/RemoteSettingsLoader.h"
#include "core/SettingSystem/SettingsManager.h"
#include "core/TriggerInformer.h"
#include "core/ui/FrameUIManager.h"
#include "core/ui/PointerInformer.h"
#include "core/ui/ProgressBar.h"
#include "core/ui/SafeAreaFitter.h"
#include "core/ui/UIBindedButton.h"
#include "core/ui/UIBindedTextNumberElement.h"
#include "core/ui/UICustomShadow.h"
#include "core/ui/UIFrame.h"
#include "core/ui/UIVirtialJoystickVisualizer.h"
#include "core/ui/VirtualJoystick.h"
#include "engine/assets/Reflection.h"

namespace Tovarin::Core {

void RegisterCoreTypes() {
    auto& r = Engine::TypeRegistry::Global();
    // The string is the key, not the C++ class name: a class may be renamed here, but changing its
    // string breaks data that uses it.
    r.RegisterComponent<AppStateMachine>("AppStateMachine");
    r.RegisterComponent<TriggerInformer>("TriggerInformer");
    r.RegisterComponent<CollisionInformer>("CollisionInformer");
    r.RegisterComponent<VirtualJoystick>("VirtualJoystick");
    r.RegisterComponent<AnalyticSendManager>("AnalyticSendManager");
    r.RegisterComponent<SettingSystem::SettingsManager>("SettingsManager");
    // Settings assets are not components of a scene object, so they register through a separate
    // call.
    r.RegisterSettings<SettingSystem::GameSettings>("GameSettings");
    r.RegisterSettings<SettingSystem::RemoteSettingsLoader>("RemoteSettingsLoader");
    r.RegisterComponent<UIElement>("UIElement");
    r.RegisterComponent<UIFrame>("UIFrame");
    // The spelling is part of the key, so it has to match the data letter for letter.
    r.RegisterComponent<UIVirtialJoystickVisualizer>("UIVirtialJoystickVisualizer");
    r.RegisterComponent<FrameUIManager>("FrameUIManager");
    r.RegisterComponent<UIBindedTextNumberElement>("UIBindedTextNumberElement");
    r.RegisterComponent<UIBindedButton>("UIBindedButton");
    r.RegisterComponent<ProgressBar>("ProgressBar");
    r.RegisterComponent<SafeAreaFitter>("SafeAreaFitter");
    r.RegisterComponent<SafeAreaCompensator>("SafeAreaCompensator");
    r.RegisterComponent<UICustomShadow>("UICustomShadow");
    r.RegisterComponent<UIOutline8>("UIOutline8");
    r.RegisterComponent<UIOutlineShadow>("UIOutlineShadow");
    r.RegisterComponent<PointerInformer>("PointerInformer");
}

} // namespace Tovarin::Core
