/*
 * Listens to the player's firing and writes the matching view and shoulder offset into the orbit
 * camera, which reads them at its next late frame. Start connects the two handlers; the start
 * handler picks a side from the movement's direction, and the stop handler puts the normal view
 * back.
 */
#include "game/camera/PlayerCameraController.h"

#include "core/Listener.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "game/player/StickmanMovement.h"
#include "game/player/StickmanShooting.h"

namespace Tovarin::Quellbrand {

using Engine::Vector2;
using Engine::Vector3;

void PlayerCameraController::Start() {
    StickmanShooting* shooting = Shooting();
    if (!shooting) {
        Engine::Log::Warning("[PlayerCameraController] on '" + GetGameObject().Path() +
                             "' has no player with a [StickmanShooting]: the camera keeps its normal view");
        return;
    }
    shooting->OnStartFiring.AddListener(
        Core::Listener<>::Bind<&PlayerCameraController::ShootModuleOnStartFiring>(this));
    shooting->OnStopFiring.AddListener(
        Core::Listener<>::Bind<&PlayerCameraController::ShootModuleOnStopFiring>(this));
}

void PlayerCameraController::ShootModuleOnStartFiring() {
    // Both are needed before anything is written, so that the offset and the view change together.
    ThirdPersonOrbitCamera* camera = ThirdPersonCamera.Get();
    if (!camera || !CameraSettings)
        return;
    // A stickman that never ran counts as having run to its right.
    const StickmanMovement* movement = Movement();
    // The direction is read once per start of fire: a turn while firing does not change the
    // shoulder until firing starts again.
    const Vector2 dir = movement ? movement->CurrentMoveVectorXZ() : Vector2(0.0f);
    camera->LocalOffset = GetOffsetByDirection(dir);
    camera->Data = GetDataByDirection(dir);
}

void PlayerCameraController::ShootModuleOnStopFiring() {
    ThirdPersonOrbitCamera* camera = ThirdPersonCamera.Get();
    if (!camera)
        return;
    camera->LocalOffset = Vector3(0.0f);
    if (camera->CamSettings)
        camera->Data = camera->CamSettings->Data;
}

Vector3 PlayerCameraController::GetOffsetByDirection(Vector2 dir) const {
    // The start handler has already returned when there are no settings; this covers direct
    // callers, who get no offset here and a default view from GetDataByDirection.
    if (!CameraSettings)
        return Vector3(0.0f);
    return IsRightDirection(dir) ? CameraSettings->FireOffsetRight : CameraSettings->FireOffsetLeft;
}

CameraData PlayerCameraController::GetDataByDirection(Vector2 dir) const {
    if (!CameraSettings)
        return CameraData{};
    return IsRightDirection(dir) ? CameraSettings->ShootRight : CameraSettings->ShootLeft;
}

bool PlayerCameraController::IsRightDirection(Vector2 dir) {
    // Only the sign of x matters for a nonzero direction: (1, -1) is at 45 degrees and counts as
    // right, (-1, 1) is at 135 and counts as left.
    return Engine::Math::Angle(dir, Vector2(1, 0)) <= 90;
}

StickmanMovement* PlayerCameraController::Movement() const {
    const StickmanMain* player = Player.Get();
    return player ? player->GetObserver<StickmanMovement>() : nullptr;
}

StickmanShooting* PlayerCameraController::Shooting() const {
    const StickmanMain* player = Player.Get();
    return player ? player->GetObserver<StickmanShooting>() : nullptr;
}

} // namespace Tovarin::Quellbrand
