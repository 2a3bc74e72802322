/*
 * Translates joystick events into calls on the movement and shooting observers, so that running
 * and firing take turns. Listen joins or leaves all three events together, driven by respawn and
 * death. The two observers are fetched through the actor at each event, and if one is missing, the
 * other is still served.
 */
#include "game/player/StickmanJoystickController.h"

#include "core/Listener.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanShooting.h"

namespace Tovarin::Quellbrand {

using Handler = Core::Listener<>;

StickmanMovement* StickmanJoystickController::moveModule() const {
    StickmanMain* stickman = Actor();
    return stickman ? stickman->GetObserver<StickmanMovement>() : nullptr;
}

StickmanShooting* StickmanJoystickController::shootModule() const {
    StickmanMain* stickman = Actor();
    return stickman ? stickman->GetObserver<StickmanShooting>() : nullptr;
}

void StickmanJoystickController::Listen(bool isOn) {
    Core::VirtualJoystick* joystick = Joystick.Get();
    if (!joystick)
        return;
    // The listeners are rebuilt on each call; binding the same methods to the same object lets the
    // removal match the earlier addition.
    const Handler start = Handler::Bind<&StickmanJoystickController::JoystickOnStartDrag>(this);
    const Handler drag = Handler::Bind<&StickmanJoystickController::JoystickOnDrag>(this);
    const Handler finish = Handler::Bind<&StickmanJoystickController::JoystickOnFinishDrag>(this);
    if (isOn) {
        joystick->OnStartDrag.AddListener(start);
        joystick->OnDrag.AddListener(drag);
        joystick->OnFinishDrag.AddListener(finish);
    } else {
        joystick->OnStartDrag.RemoveListener(start);
        joystick->OnDrag.RemoveListener(drag);
        joystick->OnFinishDrag.RemoveListener(finish);
    }
}

void StickmanJoystickController::OnRespawn() {
    ActorObserver::OnRespawn();
    Listen(true);
}

void StickmanJoystickController::OnDead() {
    ActorObserver::OnDead();
    Listen(false);
}

void StickmanJoystickController::JoystickOnStartDrag() {
    if (StickmanShooting* shooting = shootModule())
        shooting->StopFiring();
}

void StickmanJoystickController::JoystickOnDrag() {
    const Core::VirtualJoystick* joystick = Joystick.Get();
    StickmanMovement* movement = moveModule();
    // A deflection of (-0.6, 0.8) reaches Move as (-0.6, 0); the sign of x decides the side the
    // stickman runs to.
    if (joystick && movement)
        movement->Move(Engine::Vector2(joystick->CurrentNormPos().x, 0));
}

void StickmanJoystickController::JoystickOnFinishDrag() {
    // Stop precedes StartFiring, so the movement no longer counts as running when the fire begins.
    if (StickmanMovement* movement = moveModule())
        movement->Stop();
    if (StickmanShooting* shooting = shootModule())
        shooting->StartFiring();
}

} // namespace Tovarin::Quellbrand
