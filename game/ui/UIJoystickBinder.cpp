/*
 * Passes the current stickman's joystick to the visualizer on the same object, once on creation
 * and again at each change of SignalBus::Player.
 */
#include "game/ui/UIJoystickBinder.h"

#include "core/ui/UIVirtialJoystickVisualizer.h"
#include "game/player/StickmanJoystickController.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand::UI {

void UIJoystickBinder::Awake() {
    SignalBus::Player.AddListener(Core::Listener<SignalBus::Ref<StickmanMain>>::Bind<&UIJoystickBinder::OnPlayer>(this));
    // Applied by hand for a stickman set before this object existed.
    OnPlayer(SignalBus::Player.Value());
}

void UIJoystickBinder::OnDestroy() {
    SignalBus::Player.RemoveListener(
        Core::Listener<SignalBus::Ref<StickmanMain>>::Bind<&UIJoystickBinder::OnPlayer>(this));
}

void UIJoystickBinder::OnPlayer(SignalBus::Ref<StickmanMain> player) {
    auto* visualizer = GetComponent<Core::UIVirtialJoystickVisualizer>();
    if (!visualizer)
        return;
    StickmanMain* p = player.Get();
    auto* controller = p ? p->GetGameObject().GetComponentInChildren<StickmanJoystickController>(true) : nullptr;
    // Without a stickman or a controller the joystick is cleared, so the visualizer does not keep
    // one from an earlier level.
    visualizer->Joystick = controller ? controller->Joystick : nullptr;
}

} // namespace Tovarin::Quellbrand::UI
