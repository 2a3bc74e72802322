// Gives the joystick visualizer on its object the joystick of the stickman of the current level:
// the joystick lives in the level scene, the screens in the start-up scene, so no file can name
// both. It follows SignalBus.Player for its whole life.
#pragma once

#include "engine/assets/Reflection.h"
#include "engine/object/Component.h"
#include "game/flow/SignalBus.h"

namespace Tovarin::Quellbrand::UI {

class UIJoystickBinder : public Engine::Behaviour {
public:
    // On creation: binds to the current stickman and to every later one.
    void Awake() override;
    void OnDestroy() override;
    void OnPlayer(SignalBus::Ref<StickmanMain> player);

    static void Describe(Engine::RecordBuilder<UIJoystickBinder>&) {}
};

} // namespace Tovarin::Quellbrand::UI
