// The stickman's running: the direction the joystick gives, and the velocity of the run's root
// motion. This is the part of the movement the camera reads; steering, facing and the ring
// clamp belong with the rest of the movement.
#pragma once

#include "core/ActorObserver.h"
#include "engine/assets/Reflection.h"
#include "engine/math/Types.h"
#include "game/player/StickmanMain.h"

namespace Tovarin::Quellbrand {

class StickmanMovement : public Core::ActorObserver<StickmanMain> {
public:
    // True from Move until Stop.
    bool IsMoving() const { return isMoving; }
    // The direction last given to Move (x is the joystick's horizontal value); kept after a stop,
    // zero before the first run.
    Engine::Vector2 CurrentMoveVectorXZ() const { return currentMoveVectorXZ; }
    // The root displacement of the last animation step over the frame's delta, units per second;
    // zero while no animation moves the stickman.
    Engine::Vector3 MoveVelocity() const { return moveVelocity; }

    void Move(Engine::Vector2 directionXZ) {
        isMoving = true;
        currentMoveVectorXZ = directionXZ;
    }
    void Stop() { isMoving = false; }

    static void Describe(Engine::RecordBuilder<StickmanMovement>& t) {
        t.Base<Core::ActorObserver<StickmanMain>>();
    }

private:
    bool isMoving = false;
    Engine::Vector2 currentMoveVectorXZ{0.0f};
    Engine::Vector3 moveVelocity{0.0f};
};

} // namespace Tovarin::Quellbrand
