#include "core/ui/UIVirtialJoystickVisualizer.h"

namespace Tovarin::Core {

void UIVirtialJoystickVisualizer::Start() {
    if (Engine::UI::RectTransform* b = Base.Get())
        startPos = b->AnchoredPosition;
}

void UIVirtialJoystickVisualizer::LateUpdate() {
    VirtualJoystick* joystick = Joystick.Get();
    if (!joystick)
        return;
    Show();
    Engine::UI::RectTransform* base = Base.Get();
    Engine::UI::RectTransform* pad = Pad.Get();
    if (joystick->IsDragging()) {
        // The UI is laid out in screen pixels, so the press point is where the ring's pivot goes.
        if (base)
            base->SetPosition(joystick->StartPosScreen());
        if (pad)
            pad->AnchoredPosition = joystick->CurrentNormPosScreen() * Radius;
    } else {
        if (base)
            base->AnchoredPosition = startPos;
        if (pad)
            pad->AnchoredPosition = {0, 0};
    }
}

} // namespace Tovarin::Core
