// Steers the stickman with the on-screen joystick while it lives: a drag stops the fire and runs
// the stickman along the joystick's horizontal deflection; the release stops the run and starts
// the fire, so the stickman fires only while standing. A tap that never becomes a drag changes
// nothing.
#pragma once

#include "core/ActorObserver.h"
#include "core/ui/VirtualJoystick.h"
#include "engine/assets/Reflection.h"
#include "engine/handle/Handle.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanMovement;
class StickmanShooting;

class StickmanJoystickController : public Core::ActorObserver<StickmanMain> {
public:
    Engine::Handle<Core::VirtualJoystick> Joystick;

    // The stickman respawned: the three drag handlers join the joystick's events.
    void OnRespawn() override;
    // The stickman died: they leave at once; later input has no effect until the next respawn.
    void OnDead() override;

    // The drag passed the joystick's threshold: only the fire stops; the run begins with the next
    // drag event.
    void JoystickOnStartDrag();
    // Every later frame of the drag: run along the horizontal deflection; the vertical one is
    // dropped.
    void JoystickOnDrag();
    // Release after a drag: stop, then fire.
    void JoystickOnFinishDrag();

    static void Describe(Engine::RecordBuilder<StickmanJoystickController>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
        t.Field("Joystick", &StickmanJoystickController::Joystick);
    }

private:
    // The actor's movement and fire control, looked up at each use; null without them.
    StickmanMovement* moveModule() const;
    StickmanShooting* shootModule() const;
    void Listen(bool isOn);
};

} // namespace Tovarin::Quellbrand
