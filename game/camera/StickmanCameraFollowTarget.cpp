/*
 * Answers the camera from the linked stickman, and falls back to its own position and no
 * prediction when the link is empty.
 */
#include "game/camera/StickmanCameraFollowTarget.h"

#include "engine/object/Transform.h"
#include "game/player/StickmanMovement.h"

namespace Tovarin::Quellbrand {

Engine::Vector3 StickmanCameraFollowTarget::Position() const {
    const StickmanMain* stickman = Stickman.Get();
    return stickman ? stickman->GetTransform().Position() : GetTransform().Position();
}

Engine::Vector3 StickmanCameraFollowTarget::PredictionOffset(float duration) const {
    const StickmanMain* stickman = Stickman.Get();
    const StickmanMovement* movement = stickman ? stickman->GetObserver<StickmanMovement>() : nullptr;
    if (!movement)
        return Engine::Vector3(0.0f);
    // Vertical motion is dropped so that it does not lift the look-ahead: a velocity of (3, 1, 4)
    // over 0.5 seconds gives (1.5, 0, 2).
    const Engine::Vector3 v = movement->MoveVelocity();
    return Engine::Vector3(v.x, 0, v.z) * duration;
}

} // namespace Tovarin::Quellbrand
