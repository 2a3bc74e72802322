// The joystick's looks: a ring that jumps under the press point when a drag begins and a knob
// inside it that follows the finger's offset, Radius canvas units at full reach; back at the
// ring's rest place when no drag is under way. It keeps itself shown.
#pragma once

#include "core/ui/UIElement.h"
#include "core/ui/VirtualJoystick.h"
#include "engine/ui/RectTransform.h"

namespace Tovarin::Core {

class UIVirtialJoystickVisualizer : public UIElement {
public:
    float Radius = 100;
    Engine::Handle<Engine::UI::RectTransform> Base;
    Engine::Handle<Engine::UI::RectTransform> Pad;
    Engine::Handle<VirtualJoystick> Joystick;

    // On the first frame: the ring's anchored position is its rest place.
    void Start() override;
    // Late in each frame, after every frame update (the joystick's included): shows itself, then
    // puts the ring and the knob where the gesture says.
    void LateUpdate() override;

    static void Describe(Engine::RecordBuilder<UIVirtialJoystickVisualizer>& t) {
        t.Base<UIElement>();
        t.Field("Radius", &UIVirtialJoystickVisualizer::Radius);
        t.Field("Base", &UIVirtialJoystickVisualizer::Base);
        t.Field("Pad", &UIVirtialJoystickVisualizer::Pad);
        t.Field("Joystick", &UIVirtialJoystickVisualizer::Joystick);
    }

private:
    Engine::Vector2 startPos{0.0f};
};

} // namespace Tovarin::Core
